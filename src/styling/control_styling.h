#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace danfe {

// Colours of the form styling.
inline const QColor kEditedColour{255, 255, 192};  // a field edited since the last save
inline const QColor kSavedColour{255, 255, 255};   // a saved field
inline const QColor kProgressBarColour{101, 147, 207};

// The kinds of control the styling tells apart, tested in this order (the first that fits
// wins, so the two-column list is not taken for a plain combo box, nor the numeric box for a
// text box).
enum class ControlKind {
  None,
  ColumnComboBox,
  ComboBox,
  TextBox,
  NumericEdit,
  CommandButton,
  CheckBox,
  TabControl,
  ProgressBar,
};

ControlKind controlKind(const QWidget* control);

// The controls a form holds, in the form's order: every widget under it, group boxes and other
// containers entered, the inner parts of a control (a list's popup, a text box's scroll bars)
// left out.
QList<QWidget*> formControls(QWidget* form);

// The background the styling colours: the base of text-like fields, the background of a check
// box.  Fields painted in the system's button-face colour are never recoloured.
QColor fieldBackground(const QWidget* control);
void setFieldBackground(QWidget* control, const QColor& colour);
QColor buttonFaceColour();

// Turns the form's text boxes, numeric boxes and lists white (unless they have the button
// face) and its check boxes white in every case.
void resetFormColours(QWidget* form);

// Listens to the edit events of one control and colours it.
class ControlStyling : public QObject {
  Q_OBJECT

 public:
  void attach(QWidget* control);

  ControlKind kind() const { return kind_; }
  QWidget* form() const { return form_; }

 private:
  void markEdited();
  void markChecked();

  QPointer<QWidget> form_;
  QPointer<QWidget> control_;
  ControlKind kind_ = ControlKind::None;
};

}  // namespace danfe
