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

}  // namespace

PrinterListSource setPrinterListSource(PrinterListSource source) {
  return std::exchange(currentSource(), std::move(source));
}

QStringList installedPrinters() {
  return currentSource() ? currentSource()() : QPrinterInfo::availablePrinterNames();
}

QString printerOrDefault(const QString& chosen) {
  return chosen.isEmpty() ? QPrinterInfo::defaultPrinterName() : chosen;
}

QSizeF printerPageTwips(const QString& printer, std::optional<Orientation> orientation) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(printerOrDefault(printer));
  QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
  if (!info.isNull()) layout = QPrinter(info).pageLayout();
  if (orientation)
    layout.setOrientation(*orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait);
  return layout.fullRect(QPageLayout::Point).size() * 20.0;
}

}  // namespace danfe
