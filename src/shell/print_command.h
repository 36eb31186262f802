#pragma once

#include "render/danfe_document.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace danfe {

class InvoiceSession;

// The session's invoice loaded afresh and checked again, as a document on a sheet of the given
// orientation; nothing when it could not be (the failure has been reported).
std::optional<DanfeDocument> reloadedDocument(InvoiceSession& session, Orientation orientation);

// Prints every page of the document `build` makes (afresh, checked again) on `printer` (empty:
// the system's default printer) as the job `jobName`; true when the job reached its end.  A
// printer removed since it was chosen raises failure 482 rather than printing on another one.
bool printOnPrinter(const QString& printer, const QString& jobName,
                    const std::function<std::optional<DanfeDocument>()>& build);

// The main window's print command: the printer dialog, the write-back, every page on the
// chosen printer and then the session's print status.  A write-back that fails ends the
// command: nothing is printed and the status stays.  The printer and orientation chosen stay
// with the session for the rest of the run.
void printCommand(QWidget* window, InvoiceSession& session,
                  const std::function<bool()>& writeEntriesToInvoice);

}  // namespace danfe
