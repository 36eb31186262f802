#pragma once

#include "invoice/printable_invoice.h"

#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace danfe {

// The device names of the installed printers, in the order the system lists them.  Tests
// replace the source to stand for a machine with a given set of printers.
using PrinterListSource = std::function<QStringList()>;

// Installs a source (nullptr restores the system's list) and returns the one it replaces.
PrinterListSource setPrinterListSource(PrinterListSource source);

QStringList installedPrinters();

// Where printing goes for a run whose chosen printer is `chosen`: that printer, or the
// system's default printer while none was chosen (an empty name).  The system's default
// setting is never changed.
QString printerOrDefault(const QString& chosen);

// The full sheet of `printer` (an empty name: the default printer) in twips, in the
// orientation the print run gives it (the printer's own while none is chosen); an A4 sheet
// when no such printer is there.
QSizeF printerPageTwips(const QString& printer, std::optional<Orientation> orientation);

}  // namespace danfe
