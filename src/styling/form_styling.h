#pragma once

#include "styling/control_styling.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace danfe {

// Styles a form once at its load: one ControlStyling per control (so that edited fields turn
// light yellow and the marker `Change` resets them), the progress bars' colour, and the frame
// named "SELECAO" kept for the forms that have one.  The wrappers live as long as this object.
class FormStyling {
 public:
  // vSemJanela and vNaoAlterarGrids are kept for the callers' sake: the windows here have no
  // command bar to bind nor grids to spare.
  void Inicializar(const QList<QWidget*>& vListaDeControls, bool vMostrarEditaveis, bool vSemJanela,
                   bool vNaoAlterarGrids);

  QWidget* cForm() const { return cForm_; }
  QWidget* cFrameSelecao() const { return cFrameSelecao_; }
  const std::vector<std::unique_ptr<ControlStyling>>& controles() const { return controles_; }

 private:
  QPointer<QWidget> cForm_;
  QPointer<QWidget> cFrameSelecao_;
  std::vector<std::unique_ptr<ControlStyling>> controles_;
};

}  // namespace danfe
