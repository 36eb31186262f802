#pragma once

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace danfe {

// Builders of the controls a window is designed with, each placed and sized in twips relative
// to its container, named as the window's design names it.

// A transparent label that sizes itself to its text.
QLabel* addLabel(QWidget* container, const QString& name, const QString& text, int left, int top,
                 bool rightAligned = false);
// Changes a label's text and sizes it to the new text.
void setCaption(QLabel* label, const QString& text);

QGroupBox* addGroupBox(QWidget* container, const QString& name, const QString& caption, int left,
                       int top, int width, int height);
// A one-line text box; maxLength 0 means no limit.
QLineEdit* addTextBox(QWidget* container, const QString& name, int left, int top, int width,
                      int height, int maxLength);
// A check box widened to its caption when the caption does not fit the designed width.
QCheckBox* addCheckBox(QWidget* container, const QString& name, const QString& text, int left,
                       int top, int width, int height);
QPushButton* addButton(QWidget* container, const QString& name, const QString& text, int left,
                       int top, int width, int height);

}  // namespace danfe
