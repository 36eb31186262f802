#include "styling/control_styling.h"

#include "styling/column_combo_box.h"
#include "styling/numeric_edit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>

namespace danfe {
namespace {

bool isTextBox(const QWidget* control) {
  return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control) ||
         qobject_cast<const QTextEdit*>(control);
}

// Kinds whose background follows the styling: white at a reset unless they show the button face.
bool isEditField(ControlKind kind) {
  return kind == ControlKind::TextBox || kind == ControlKind::NumericEdit ||
         kind == ControlKind::ColumnComboBox || kind == ControlKind::ComboBox;
}

// A scroll area that only carries a form's sheet is a container like a group box.
bool hasInnerParts(const QWidget* control) {
  return controlKind(control) != ControlKind::None ||
         (qobject_cast<const QAbstractScrollArea*>(control) &&
          !qobject_cast<const QScrollArea*>(control)) ||
         qobject_cast<const QAbstractSpinBox*>(control);
}

void collectControls(QWidget* container, QList<QWidget*>& controls) {
  for (QObject* child : container->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (!control || control->isWindow()) continue;
    controls.append(control);
    if (!hasInnerParts(control)) collectControls(control, controls);
  }
}

// A check box paints its own background role (the button face unless coloured); the
// text-like fields paint their base.
QPalette::ColorRole backgroundRole(const QWidget* control) {
  return qobject_cast<const QCheckBox*>(control) ? control->backgroundRole() : QPalette::Base;
}

}  // namespace

ControlKind controlKind(const QWidget* control) {
  if (qobject_cast<const ColumnComboBox*>(control)) return ControlKind::ColumnComboBox;
  if (qobject_cast<const QComboBox*>(control)) return ControlKind::ComboBox;
  if (qobject_cast<const NumericEdit*>(control)) return ControlKind::NumericEdit;
  if (isTextBox(control)) return ControlKind::TextBox;
  if (qobject_cast<const QCheckBox*>(control)) return ControlKind::CheckBox;
  if (qobject_cast<const QAbstractButton*>(control)) return ControlKind::CommandButton;
  if (qobject_cast<const QTabWidget*>(control)) return ControlKind::TabControl;
  if (qobject_cast<const QProgressBar*>(control)) return ControlKind::ProgressBar;
  return ControlKind::None;
}

QList<QWidget*> formControls(QWidget* form) {
  QList<QWidget*> controls;
  if (form) collectControls(form, controls);
  return controls;
}

QColor buttonFaceColour() {
  return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor fieldBackground(const QWidget* control) {
  return control->palette().color(QPalette::Active, backgroundRole(control));
}

void setFieldBackground(QWidget* control, const QColor& colour) {
  QPalette palette = control->palette();
  palette.setColor(backgroundRole(control), colour);
  control->setPalette(palette);
  if (qobject_cast<const QCheckBox*>(control)) control->setAutoFillBackground(true);
}

void resetFormColours(QWidget* form) {
  for (QWidget* control : formControls(form)) {
    const ControlKind kind = controlKind(control);
    if (kind == ControlKind::CheckBox ||
        (isEditField(kind) && fieldBackground(control) != buttonFaceColour()))
      setFieldBackground(control, kSavedColour);
  }
}

void ControlStyling::attach(QWidget* control) {
  QWidget* container = control->parentWidget();
  if (container && container->isWindow()) form_ = container;
  control_ = control;
  kind_ = controlKind(control);
  switch (kind_) {
    case ControlKind::ColumnComboBox:
    case ControlKind::ComboBox:
      connect(static_cast<QComboBox*>(control), &QComboBox::currentIndexChanged, this,
              &ControlStyling::markEdited);
      break;
    case ControlKind::TextBox:
    case ControlKind::NumericEdit:
      if (auto* line = qobject_cast<QLineEdit*>(control))
        connect(line, &QLineEdit::textChanged, this, &ControlStyling::markEdited);
      else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        connect(plain, &QPlainTextEdit::textChanged, this, &ControlStyling::markEdited);
      else
        connect(static_cast<QTextEdit*>(control), &QTextEdit::textChanged, this,
                &ControlStyling::markEdited);
      break;
    case ControlKind::CheckBox:
      connect(static_cast<QCheckBox*>(control), &QCheckBox::toggled, this,
              &ControlStyling::markChecked);
      break;
    default: break;
  }
}

void ControlStyling::markEdited() {
  if (control_ && fieldBackground(control_) != buttonFaceColour())
    setFieldBackground(control_, kEditedColour);
}

void ControlStyling::markChecked() {
  if (control_) setFieldBackground(control_, kEditedColour);
}

}  // namespace danfe
