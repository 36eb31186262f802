#include "windows/printers.h"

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

QSizeF currentPrinterPageTwips(std::optional<Orientation> orientation) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(currentPrinterName());
  QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
  if (!info.isNull()) layout = QPrinter(info).pageLayout();
  if (orientation)
    layout.setOrientation(*orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait);
  return layout.fullRect(QPageLayout::Point).size() * 20.0;
}

}  // namespace danfe
