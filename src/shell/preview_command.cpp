#include "shell/preview_command.h"

#include "shell/current_document.h"
#include "shell/print_command.h"
#include "windows/modal.h"
#include "windows/preview_window.h"

namespace danfe {

void comandoVisualizar(QWidget* window, const std::function<bool()>& writeEntriesToInvoice) {
  if (!writeEntriesToInvoice()) return;
  PreviewWindow visualizador(window, loadCurrentDocument, printRunOrientation());
  visualizador.desenharPagina();
  showModal(visualizador);
}

}  // namespace danfe
