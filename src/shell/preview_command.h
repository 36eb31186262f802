#pragma once

#include <functional>

class QWidget;

namespace danfe {

class InvoiceSession;

// The main window's preview command: the write-back, then page 1 drawn on the preview window's
// canvas, and the window shown modally over the main window.  Every page drawn comes from a
// fresh load of the session's invoice, checked again.  Nothing is shown when the write-back
// fails.
void previewCommand(QWidget* window, InvoiceSession& session,
                    const std::function<bool()>& writeEntriesToInvoice);

}  // namespace danfe
