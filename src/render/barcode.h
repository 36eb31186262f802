#pragma once

#include "render/drawing_target.h"

#include <QString>

namespace danfe {

// What a barcode needs on a target to be read: its bar modules (quiet zones left out) and the
// narrowest module, in whole dots of the target, that still reads.
struct BarcodeNeeds {
  double modules = 0;
  double module = 0;
  // The bars with ten modules of white on either side.
  double room() const { return (modules + 20) * module; }
};

// The needs of the text's Code 128 symbol on the target; nothing for the empty text.
BarcodeNeeds barcodeNeeds(const DrawingTarget& target, const QString& text);

// Draws the text as a Code 128 symbol (set C for an all-digit key) in the rectangle, from its
// left edge, with modules of whole dots as wide as fit; its bars as black rectangles on the
// target.  The empty text draws nothing; a text the symbology cannot hold is failure 5.
void drawBarcode(DrawingTarget& target, const QString& text, double left, double top, double width,
                 double height);

}  // namespace danfe
