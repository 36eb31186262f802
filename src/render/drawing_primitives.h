#pragma once

#include <QString>

#include <cstdint>

namespace danfe {

struct RenderContext;

// The drawing routines every DANFE block uses, all on the run's target with the run's metrics.  A
// text parameter taken by non-const reference is shortened in the caller's variable when the
// routine cuts it; the const overloads serve literal texts.

// A frame with rounded corners (radius of the run's margin) and a small italic caption in its
// top-left corner; the cursor is left below the caption, indented by the margin.
void drawCaptionBox(RenderContext& run, int32_t x, int32_t y, int32_t width, int32_t height,
                    const QString& caption);
// How far below the box's top drawCaptionBox leaves the cursor: where the box's text begins.
int32_t captionDepth(RenderContext& run);

// Where drawValueBox sets its value in the box.
enum class Alignment { Left, Right, Centre };

void drawValueBox(RenderContext& run, const QString& caption, QString& value, Alignment alignment,
                  int32_t x, int32_t y, int32_t width, int32_t height);
void drawValueBox(RenderContext& run, const QString& caption, const QString& value,
                  Alignment alignment, int32_t x, int32_t y, int32_t width, int32_t height);

// The longest beginning of the text no wider than the maximum (the text itself when it fits).
QString fitToWidth(RenderContext& run, QString& text, int32_t maximumWidth);

// Place a text; a width above 0 first cuts it by the average character width.
void printLeft(RenderContext& run, QString& text, int32_t x, bool lineBreak, int32_t width);
void printLeft(RenderContext& run, const QString& text, int32_t x, bool lineBreak, int32_t width);
void printRight(RenderContext& run, QString& text, int32_t rightX, bool lineBreak, int32_t width);
void printRight(RenderContext& run, const QString& text, int32_t rightX, bool lineBreak,
                int32_t width);
// Centred in the column from columnLeft of the given width, or on the page when columnLeft <= 0.
void printCentred(RenderContext& run, QString& text, bool lineBreak, int32_t width,
                  int32_t columnLeft);
void printCentred(RenderContext& run, const QString& text, bool lineBreak, int32_t width,
                  int32_t columnLeft);

// The lines printWrapped would print for the same text, width and font.
int16_t countWrappedLines(RenderContext& run, const QString& text, int32_t width,
                          bool countLastLine, bool blankLineBetween);

// Word-wraps the text: the first line at x, the following ones at nextX (x takes nextX in the
// caller's variable); stops after maximumLines printed lines when that is above 0.
void printWrapped(RenderContext& run, const QString& text, int32_t& x, int32_t nextX, int32_t width,
                  bool lineBreakAtEnd, bool blankLineBetween, int16_t maximumLines);
void printWrapped(RenderContext& run, const QString& text, const int32_t& x, int32_t nextX,
                  int32_t width, bool lineBreakAtEnd, bool blankLineBetween, int16_t maximumLines);

void skipLines(RenderContext& run, int16_t count);

// Three decimals, or none when the quantity rounds to its whole part.
QString formatQuantity(double quantity);

}  // namespace danfe
