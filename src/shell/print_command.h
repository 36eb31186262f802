#pragma once

#include <QPageLayout>

#include <functional>
#include <optional>

class QWidget;

namespace danfe {

class InvoiceSession;

// The orientation confirmed in the printer dialog earlier in the run, which the print run
// prints in and the preview shows; nothing before the first confirmation.
std::optional<QPageLayout::Orientation> printRunOrientation();

// The main window's print command: the printer dialog, the write-back, every page on the
// chosen printer and then the session's print status.  A write-back that fails ends the
// command: nothing is printed and the status stays.
void comandoImprimir(QWidget* window, InvoiceSession& session,
                     const std::function<bool()>& writeEntriesToInvoice);

}  // namespace danfe
