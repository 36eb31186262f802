#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace danfe {

class DrawingTarget;
struct RenderContext;

// The length of the longest beginning of the text that is no wider than the width, found by
// doubling a probe from the front and then halving the gap.  Widths grow with the length, so
// this finds what dropping the last character one at a time would, but it measures the whole
// text once and otherwise only beginnings up to twice the fitted length: a long text costs
// its length, not its length squared.
qsizetype fittingLength(const DrawingTarget& target, const QString& text, double width);

// A wrapped line ends where its text has a line feed; the line end itself is not printed.
bool endsWithLineFeed(const QString& line);
QString withoutLineEnd(QString line);

// The lines a text wraps into at the width, in the current font of the run's target, by the rule
// of printWrapped: a word (with its trailing blank or line end) joins the line while
// the line stays narrower than the width, a line feed ends a line and is not kept.  A word
// wider than the width is broken between characters, so no line runs past the width.
QStringList wrappedLines(RenderContext& run, const QString& text, int32_t width);

// The same lines for a table cell: a one-line text no wider than the width stays one line, as it
// always printed; a wider one, or one with line feeds, is wrapped to the width less the padding
// before the next column.
QStringList cellLines(RenderContext& run, const QString& text, int32_t width);

}  // namespace danfe
