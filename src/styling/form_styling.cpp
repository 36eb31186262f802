#include "styling/form_styling.h"

#include <QFrame>
#include <QGroupBox>
#include <QProgressBar>

namespace danfe {
namespace {

bool isSelectionFrame(const QWidget* control) {
  return (qobject_cast<const QFrame*>(control) || qobject_cast<const QGroupBox*>(control)) &&
         control->objectName().toUpper() == QLatin1String("SELECAO");
}

void styleProgressBar(QProgressBar* bar) {
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Highlight, kCorBarraProgresso);
  bar->setPalette(palette);
}

}  // namespace

void FormStyling::Inicializar(const QList<QWidget*>& vListaDeControls, bool vMostrarEditaveis,
                              bool vSemJanela, bool vNaoAlterarGrids) {
  Q_UNUSED(vSemJanela);
  Q_UNUSED(vNaoAlterarGrids);
  if (vListaDeControls.isEmpty()) return;
  QWidget* container = vListaDeControls.first()->parentWidget();
  if (container && container->isWindow()) cForm_ = container;
  for (QWidget* control : vListaDeControls) {
    if (vMostrarEditaveis) {
      auto controle = std::make_unique<ControlStyling>();
      controle->Inicializar(control);
      controles_.push_back(std::move(controle));
    }
    if (auto* bar = qobject_cast<QProgressBar*>(control)) styleProgressBar(bar);
    if (isSelectionFrame(control)) cFrameSelecao_ = control;
  }
}

}  // namespace danfe
