#pragma once

#include <QFont>

class QWidget;

namespace danfe {

// Windows are laid out in twips (1440 to the logical inch), as the forms were designed; the
// conversion to pixels happens here only.
int twipsToPixels(int twips, int logicalDpi);
int twipsToPixels(int twips, const QWidget* widget);

// Places and sizes a control in twips relative to its container; a button or a one-line label
// is made as wide as its caption needs when the twips are too few.
void setGeometryInTwips(QWidget* widget, int left, int top, int width, int height);
void moveInTwips(QWidget* widget, int left, int top);

// The forms' sans face at a point size: the old bitmap face does not exist here, the closest
// outline sans with the same metrics family stands in.
QFont formFont(double points, bool bold = false);

}  // namespace danfe
