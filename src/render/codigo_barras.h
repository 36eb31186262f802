#pragma once

#include "render/drawing_target.h"

#include <QString>

namespace danfe {

// Draws the text as a Code 128 symbol (set C for an all-digit key) filling the rectangle, its
// bars as black rectangles on the target.  The empty text draws nothing; a text the symbology
// cannot hold is failure 5.
void sImprimeCodigoDeBarras(DrawingTarget& target, const QString& text, double left, double top,
                            double width, double height);

}  // namespace danfe
