#include "shell/preview_command.h"

#include "session/invoice_session.h"
#include "windows/modal.h"
#include "windows/preview_window.h"

namespace danfe {

void previewCommand(QWidget* window, InvoiceSession& session,
                    const std::function<bool()>& writeEntriesToInvoice) {
  if (!writeEntriesToInvoice()) return;
  const std::optional<Orientation> orientation = session.chosenOrientation();
  const auto source = [&]() -> std::optional<DanfeDocument> {
    std::optional<DanfeInputs> inputs =
        session.reloadForPrint(orientation.value_or(Orientation::Portrait));
    if (!inputs) return std::nullopt;
    return DanfeDocument(std::move(*inputs));
  };
  PreviewWindow preview(window, source, orientation);
  preview.drawPage();
  showModal(preview);
}

}  // namespace danfe
