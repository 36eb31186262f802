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

bool valueFits(RenderContext& run, const CaptionedBox& caixa) {
  DrawingTarget& target = run.target();
  const double size = target.fontSize();
  const bool italic = target.fontItalic();
  target.setFontSize(kValueSize);
  target.setFontItalic(false);
  const bool fits = !caixa.value.contains(QLatin1Char('\n')) &&
                    target.textWidth(caixa.value) <= caixa.width - run.margin;
  target.setFontSize(size);
  target.setFontItalic(italic);
  return fits;
}

double lineStart(RenderContext& run, const CaptionedBox& caixa, const QString& line) {
  const double room = caixa.width - run.target().textWidth(line);
  if (caixa.alignment == Alignment::Right) return caixa.left + room - run.margin;
  if (caixa.alignment == Alignment::Left) return caixa.left + run.margin;
  return caixa.left + room / 2;
}

// A value too wide for its box shrinks, then wraps in the room under the caption; what the box
// cannot hold continues in the additional data.
void drawFittedBox(RenderContext& run, const CaptionedBox& caixa, int32_t top, int32_t height) {
  drawCaptionBox(run, caixa.left, top, caixa.width, height, caixa.caption);
  DrawingTarget& target = run.target();
  target.setFontSize(run.smallestTextSize);
  const auto room = int32_t((top + height - target.currentY()) / target.lineHeight());
  const FittedText fit = fitText(run, caixa.value, kValueSize, caixa.width - run.margin, room);
  for (const QString& line : fit.lines) {
    target.setCurrentX(lineStart(run, caixa, line));
    target.print(line, true);
  }
  target.setFontSize(kValueSize);
  noteContinuation(run, caixa.caption, fit.rest);
}

}  // namespace

void drawBoxRow(RenderContext& run, int32_t top, int32_t height,
                const QList<CaptionedBox>& caixas) {
  for (const CaptionedBox& caixa : caixas) {
    if (valueFits(run, caixa)) {
      drawValueBox(run, caixa.caption, caixa.value, caixa.alignment, caixa.left, top, caixa.width,
                   height);
    } else {
      drawFittedBox(run, caixa, top, height);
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
