#include "render/cell_fit.h"

#include "render/render_context.h"
#include "render/text_lines.h"

#include <algorithm>

namespace danfe {
namespace {

constexpr double kSizeStep = 0.5;

bool fitsOneLine(const DrawingTarget& target, const QString& text, int32_t width) {
  return !text.contains(QLatin1Char('\n')) && target.textWidth(text) <= width;
}

}  // namespace

FittedText fitText(RenderContext& run, const QString& text, double size, int32_t width,
                   int32_t maxLines) {
  DrawingTarget& target = run.target();
  const double smallest = run.smallestTextSize;
  for (double points = size; points >= smallest; points -= kSizeStep) {
    target.setFontSize(points);
    if (fitsOneLine(target, text, width)) return {points, {text}, {}};
  }
  target.setFontSize(smallest);
  QStringList lines = wrappedLines(run, text + QLatin1Char(' '), width);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  const qsizetype shown = std::max<qsizetype>(1, maxLines);
  if (lines.size() <= shown) return {smallest, lines, {}};
  return {smallest, lines.first(shown), textAfter(text, lines.first(shown))};
}

void noteContinuation(RenderContext& run, const TextPlace& place, const QString& rest) {
  if (!run.measuring || rest.isEmpty()) return;
  const QString label =
      place.field.isEmpty() ? place.block : place.block + QStringLiteral(" - ") + place.field;
  const QString note = label + QStringLiteral(" (continuação): ") + rest;
  if (!run.plan.continuedTexts.contains(note)) run.plan.continuedTexts << note;
}

}  // namespace danfe
