#include "shell/preview_command.h"

#include "shell/current_document.h"
#include "shell/print_command.h"
#include "windows/modal.h"
#include "windows/visualizador.h"

namespace danfe {

void comandoVisualizar(QWidget* window, const std::function<bool()>& sGravaDadosNaNota) {
  if (!sGravaDadosNaNota()) return;
  Visualizador visualizador(window, loadCurrentDocument, printRunOrientation());
  visualizador.desenharPagina();
  showModal(visualizador);
}

}  // namespace danfe
