#include "shell/print_command.h"

#include "diagnostics/error_path.h"
#include "diagnostics/failure.h"
#include "diagnostics/legacy_routines.h"
#include "paint/painter_target.h"
#include "render/danfe_document.h"
#include "session/invoice_session.h"
#include "windows/printer_dialog.h"
#include "windows/printers.h"

#include <QPrinter>

#include <memory>

namespace danfe {

std::optional<DanfeDocument> reloadedDocument(InvoiceSession& session, Orientation orientation) {
  std::optional<DanfeInputs> inputs = session.reloadForPrint(orientation);
  if (!inputs) return std::nullopt;
  return DanfeDocument(std::move(*inputs));
}

bool printOnPrinter(const QString& printerName, const QString& jobName,
                    const std::function<std::optional<DanfeDocument>()>& build) {
  QPrinter printer(QPrinter::HighResolution);
  const QString chosen = printerOrDefault(printerName);
  printer.setPrinterName(chosen);
  // Qt quietly takes the system's default for a printer it no longer knows (one removed after
  // the dialog): the DANFE must not come out on a printer the operator did not choose.
  if (printer.printerName() != chosen)
    raiseFailure(errnum::kPrinterError,
                 QStringLiteral("A impressora \"%1\" não está disponível").arg(chosen));
  printer.setDocName(jobName);
  const std::optional<DanfeDocument> document = build();
  if (!document) return false;
  const std::unique_ptr<PainterTarget> paper = PainterTarget::forPaper(printer);
  return document->printAll(*paper).reachedEnd();
}

void printCommand(QWidget*, InvoiceSession& session,
                  const std::function<bool()>& writeEntriesToInvoice) {
  guarded(routine::kMainWindowPrintClick, [&] {
    // The first time portrait, the DANFE being a portrait form; later the run's own choice.
    const std::optional<PrinterChoice> choice = choosePrinter(
        {session.chosenPrinter(), session.chosenOrientation().value_or(Orientation::Portrait)});
    if (!choice) return;
    session.keepPrinterChoice(choice->printer, choice->orientation);
    if (!writeEntriesToInvoice()) return;
    // The ERP takes status 7 as "the DANFE came out": a run that could not load the invoice or
    // whose job the printer refused leaves the status as it was.
    const QString jobName = QStringLiteral("Danfe ") + QString::number(session.request().link);
    if (!printOnPrinter(choice->printer, jobName,
                        [&] { return reloadedDocument(session, choice->orientation); }))
      return;
    session.raisePrintStatus();
  });
}

}  // namespace danfe
