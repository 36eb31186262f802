#include "windows/printers.h"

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

}  // namespace danfe
