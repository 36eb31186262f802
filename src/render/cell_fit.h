#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace danfe {

struct RenderContext;

// The smallest size a text of the ERP's DANFE is shrunk to before it wraps.
inline constexpr double kSmallestTextSize = 5;

// A text as a cell of fixed width and number of lines shows it.
struct FittedText {
  double size = 0;
  QStringList lines;  // what the cell shows
  QString rest;       // what it cannot show, empty when it shows all
};

// Nothing of a text is ever cut: at its own size when it fits one line; else at the largest size
// down to the run's smallest that fits it on one line; else wrapped at that smallest size into at
// most maxLines lines, and what still does not fit is the rest, which continues in the
// additional data (noteContinuation).  Measured in the target's current font.
FittedText fitText(RenderContext& run, const QString& text, double size, int32_t width,
                   int32_t maxLines);

// Where a text is printed, as its continuation names it: the block, and the field in it (empty
// for a text that names its own).
struct TextPlace {
  QString block;
  QString field;
};

// While the plan measures the pages, keeps the rest of a cell's text for the additional data,
// labelled with the place it continues ("DESTINATÁRIO - NOME / RAZÃO SOCIAL (continuação): ...");
// once, however many pages show the cell.
void noteContinuation(RenderContext& run, const TextPlace& place, const QString& rest);

}  // namespace danfe
