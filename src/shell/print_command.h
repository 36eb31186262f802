#pragma once

#include <functional>

class QWidget;

namespace danfe {

class InvoiceSession;

// The main window's print command: the printer dialog, the write-back, every page on the
// chosen printer and then the session's print status.  A write-back that fails ends the
// command: nothing is printed and the status stays.  The orientation chosen stays with the
// session for the rest of the run.
void printCommand(QWidget* window, InvoiceSession& session,
                  const std::function<bool()>& writeEntriesToInvoice);

}  // namespace danfe
