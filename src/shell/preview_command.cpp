#include "shell/preview_command.h"

#include "render/render_values.h"
#include "windows/modal.h"
#include "windows/visualizador.h"

namespace danfe {

void comandoVisualizar(QWidget* window, const std::function<bool()>& sGravaDadosNaNota) {
  if (!sGravaDadosNaNota()) return;
  renderValues().vPagina = 1;
  Visualizador visualizador(window);
  visualizador.desenharPagina();
  showModal(visualizador);
}

}  // namespace danfe
