#include "shell/form_controls.h"

#include "styling/control_styling.h"
#include "styling/form_metrics.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace danfe {
namespace {

template <class Control>
Control* place(Control* control, const QString& name, int left, int top, int width, int height) {
  control->setObjectName(name);
  setGeometryInTwips(control, left, top, width, height);
  return control;
}

}  // namespace

QLabel* addLabel(QWidget* container, const QString& name, const QString& text, int left, int top,
                 bool rightAligned) {
  auto* label = new QLabel(text, container);
  label->setObjectName(name);
  label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
  moveInTwips(label, left, top);
  label->adjustSize();
  return label;
}

void setCaption(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

QGroupBox* addGroupBox(QWidget* container, const QString& name, const QString& caption, int left,
                       int top, int width, int height) {
  return place(new QGroupBox(caption, container), name, left, top, width, height);
}

QLineEdit* addTextBox(QWidget* container, const QString& name, int left, int top, int width,
                      int height, int maxLength) {
  auto* box = place(new QLineEdit(container), name, left, top, width, height);
  if (maxLength > 0) box->setMaxLength(maxLength);
  setFieldBackground(box, kSavedColour);
  return box;
}

QCheckBox* addCheckBox(QWidget* container, const QString& name, const QString& text, int left,
                       int top, int width, int height) {
  auto* box = place(new QCheckBox(text, container), name, left, top, width, height);
  // The stand-in face is a little wider than the one the form was drawn with: a caption that
  // no longer fits widens its box rather than losing its last letters.
  if (box->sizeHint().width() > box->width()) box->resize(box->sizeHint().width(), box->height());
  setFieldBackground(box, kSavedColour);
  return box;
}

QPushButton* addButton(QWidget* container, const QString& name, const QString& text, int left,
                       int top, int width, int height) {
  return place(new QPushButton(text, container), name, left, top, width, height);
}

}  // namespace danfe
