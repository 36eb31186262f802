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

// The program's current printer, where printing goes: the system's default printer until the
// printer dialog replaces it (an empty name goes back to the default).  Only the program's
// choice changes; the system's default setting stays as it is.
QString currentPrinterName();
void setCurrentPrinterName(const QString& deviceName);

// The full sheet of the current printer in twips, in the orientation the print run gives it
// (the printer's own while none is chosen); an A4 sheet when no printer is there.
QSizeF currentPrinterPageTwips(std::optional<Orientation> orientation);

}  // namespace danfe
