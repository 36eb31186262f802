#include "shell/preview_command.h"

#include "session/invoice_session.h"
#include "shell/print_command.h"
#include "windows/modal.h"
#include "windows/preview_window.h"

namespace danfe {

void previewCommand(QWidget* window, InvoiceSession& session,
                    const std::function<bool()>& writeEntriesToInvoice) {
  if (!writeEntriesToInvoice()) return;
  const std::optional<Orientation> orientation = session.chosenOrientation();
  const auto source = [&] {
    return reloadedDocument(session, orientation.value_or(Orientation::Portrait));
  };
  PreviewWindow preview(window, source, orientation, session.chosenPrinter());
  preview.drawPage();
  showModal(preview);
}

}  // namespace danfe
