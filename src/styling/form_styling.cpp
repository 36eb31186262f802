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
  palette.setColor(QPalette::Highlight, kProgressBarColour);
  bar->setPalette(palette);
}

}  // namespace

void FormStyling::style(const QList<QWidget*>& controls, bool markEdits) {
  if (controls.isEmpty()) return;
  QWidget* container = controls.first()->parentWidget();
  if (container && container->isWindow()) form_ = container;
  for (QWidget* control : controls) {
    if (markEdits) {
      auto styling = std::make_unique<ControlStyling>();
      styling->attach(control);
      stylings_.push_back(std::move(styling));
    }
    if (auto* bar = qobject_cast<QProgressBar*>(control)) styleProgressBar(bar);
    if (isSelectionFrame(control)) selectionFrame_ = control;
  }
}

}  // namespace danfe
