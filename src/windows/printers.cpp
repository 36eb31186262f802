#include "windows/printers.h"

#include "diagnostics/process_values.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace danfe {
namespace {

PrinterListSource& currentSource() {
  static PrinterListSource source;
  return source;
}

QString& chosenPrinter() {
  static QString name;
  return name;
}

}  // namespace

PrinterListSource setPrinterListSource(PrinterListSource source) {
  return std::exchange(currentSource(), std::move(source));
}

QStringList installedPrinters() {
  return currentSource() ? currentSource()() : QPrinterInfo::availablePrinterNames();
}

QString currentPrinterName() {
  return chosenPrinter().isEmpty() ? QPrinterInfo::defaultPrinterName() : chosenPrinter();
}

void setCurrentPrinterName(const QString& deviceName) { chosenPrinter() = deviceName; }

QSizeF currentPrinterPageTwips() {
  const QPrinterInfo info = QPrinterInfo::printerInfo(currentPrinterName());
  QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
  if (!info.isNull()) layout = QPrinter(info).pageLayout();
  const int16_t vOrientacao = processValues().vOrientacao;
  if (vOrientacao == 1) layout.setOrientation(QPageLayout::Portrait);
  if (vOrientacao == 2) layout.setOrientation(QPageLayout::Landscape);
  return layout.fullRect(QPageLayout::Point).size() * 20.0;
}

}  // namespace danfe
