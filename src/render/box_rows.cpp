#include "render/box_rows.h"

#include "diagnostics/value.h"
#include "render/cell_fit.h"
#include "render/render_context.h"

namespace danfe {

int32_t widthFraction(RenderContext& run, double fraction) {
  return toInt32(run.usableWidth * fraction);
}

namespace {

constexpr double kValueSize = 8;

bool valueFits(RenderContext& run, const CaptionedBox& box) {
  DrawingTarget& target = run.target();
  const double size = target.fontSize();
  const bool italic = target.fontItalic();
  target.setFontSize(kValueSize);
  target.setFontItalic(false);
  const bool fits = !box.value.contains(QLatin1Char('\n')) &&
                    target.textWidth(box.value) <= box.width - run.margin;
  target.setFontSize(size);
  target.setFontItalic(italic);
  return fits;
}

double lineStart(RenderContext& run, const CaptionedBox& box, const QString& line) {
  const double room = box.width - run.target().textWidth(line);
  if (box.alignment == Alignment::Right) return box.left + room - run.margin;
  if (box.alignment == Alignment::Left) return box.left + run.margin;
  return box.left + room / 2;
}

// A value too wide for its box shrinks, then wraps in the room under the caption; what the box
// cannot hold continues in the additional data.
void drawFittedBox(RenderContext& run, const QString& block, const CaptionedBox& box, int32_t top,
                   int32_t height) {
  drawCaptionBox(run, box.left, top, box.width, height, box.caption);
  DrawingTarget& target = run.target();
  target.setFontSize(run.smallestTextSize);
  const auto room = int32_t((top + height - target.currentY()) / target.lineHeight());
  const FittedText fit = fitText(run, box.value, kValueSize, box.width - run.margin, room);
  for (const QString& line : fit.lines) {
    target.setCurrentX(lineStart(run, box, line));
    target.print(line, true);
  }
  target.setFontSize(kValueSize);
  noteContinuation(run, {block, box.caption}, fit.rest);
}

}  // namespace

void drawBoxRow(RenderContext& run, const QString& block, int32_t top, int32_t height,
                const QList<CaptionedBox>& boxes) {
  for (const CaptionedBox& box : boxes) {
    if (valueFits(run, box)) {
      drawValueBox(run, box.caption, box.value, box.alignment, box.left, top, box.width, height);
    } else {
      drawFittedBox(run, block, box, top, height);
    }
  }
}

double printTitle(RenderContext& run, const QString& title, int32_t X, int32_t y) {
  DrawingTarget& target = run.target();
  target.setFontSize(7);
  target.setCurrentX(X);
  target.setCurrentY(y);
  target.setFontItalic(true);
  target.print(title, true);
  target.setFontItalic(false);
  return target.currentY();
}

}  // namespace danfe
