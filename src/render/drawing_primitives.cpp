#include "render/drawing_primitives.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/value.h"
#include "render/formats.h"
#include "render/render_context.h"
#include "render/text_lines.h"

#include <cmath>

namespace danfe {
namespace {

constexpr double kUp = 1.5708;
constexpr double kLeft = 3.1416;
constexpr double kDown = 4.7124;

void drawFrame(RenderContext& run, int32_t x, int32_t y, int32_t width, int32_t height) {
  DrawingTarget& target = run.target();
  const int32_t r = run.margin;
  target.setDrawWidth(run.lineWidth);
  target.line(x + r, y, x + width - r, y);
  target.line(x, y + r, x, y + height - r);
  target.line(x + r, y + height, x + width - r, y + height);
  target.line(x + width, y + r, x + width, y + height - r);
  target.circle(x + r, y + r, r, kUp, kLeft);
  target.circle(x + width - r, y + r, r, 0, kUp);
  target.circle(x + r, y + height - r, r, kLeft, kDown);
  target.circle(x + width - r, y + height - r, r, kDown, 0);
}

// Keeps the first characters of the text in proportion of the width to its measured width.
void cutToWidth(RenderContext& run, QString& text, int32_t width) {
  if (width <= 0 || text.trimmed().isEmpty()) return;
  const double measured = run.target().textWidth(text);
  if (measured <= 0) return;
  const auto n = static_cast<qsizetype>(std::floor(text.size() * double(width) / measured));
  text = text.left(n);
}

// Cuts the text to the width, then prints it from the x its cut width gives.
template <class StartX>
void printPlaced(RenderContext& run, QString& text, int32_t width, bool lineBreak, StartX startX) {
  cutToWidth(run, text, width);
  DrawingTarget& target = run.target();
  target.setCurrentX(startX(target, target.textWidth(text)));
  target.print(text, lineBreak);
}

void printAt(RenderContext& run, int32_t& x, int32_t nextX, const QString& line, bool lineBreak) {
  DrawingTarget& target = run.target();
  target.setCurrentX(x);
  x = nextX;
  target.print(line, lineBreak);
}

}  // namespace

void drawCaptionBox(RenderContext& run, int32_t x, int32_t y, int32_t width, int32_t height,
                    const QString& caption) {
  guardedStep(run, routine::kDrawCaptionBox, [&] {
    drawFrame(run, x, y, width, height);
    DrawingTarget& target = run.target();
    const int32_t r = run.margin;
    target.setCurrentX(x + r);
    target.setCurrentY(y + r / 2.0);
    target.setFontSize(6);
    if (caption.isEmpty()) return;
    target.setFontItalic(true);
    target.print(caption, true);
    target.setCurrentX(x + r);
    target.setFontItalic(false);
  });
}

int32_t captionDepth(RenderContext& run) {
  DrawingTarget& target = run.target();
  const double size = target.fontSize();
  target.setFontSize(6);
  const double depth = run.margin / 2.0 + target.lineHeight();
  target.setFontSize(size);
  return toInt32(std::ceil(depth));
}

void drawValueBox(RenderContext& run, const QString& caption, QString& value, Alignment alignment,
                  int32_t x, int32_t y, int32_t width, int32_t height) {
  drawCaptionBox(run, x, y, width, height, caption);
  guardedStep(run, routine::kDrawValueBox, [&] {
    DrawingTarget& target = run.target();
    const int32_t r = run.margin;
    target.setFontSize(8);
    if (alignment == Alignment::Right) {
      target.setCurrentX(x + width - target.textWidth(value) - r);
    } else if (alignment != Alignment::Left) {
      target.setCurrentX(x + (width - target.textWidth(value)) / 2);
    }
    if (value.isEmpty()) return;
    target.print(fitToWidth(run, value, width - r), true);
  });
}

void drawValueBox(RenderContext& run, const QString& caption, const QString& value,
                  Alignment alignment, int32_t x, int32_t y, int32_t width, int32_t height) {
  QString copy = value;
  drawValueBox(run, caption, copy, alignment, x, y, width, height);
}

QString fitToWidth(RenderContext& run, QString& text, int32_t maximumWidth) {
  QString result;
  guardedStep(run, routine::kFitToWidth, [&] {
    if (text.isEmpty()) return;
    text.truncate(fittingLength(run.target(), text, maximumWidth));
    result = text;
  });
  return result;
}

void printLeft(RenderContext& run, QString& text, int32_t x, bool lineBreak, int32_t width) {
  printPlaced(run, text, width, lineBreak, [x](const DrawingTarget&, double) { return x; });
}

void printLeft(RenderContext& run, const QString& text, int32_t x, bool lineBreak, int32_t width) {
  QString copy = text;
  printLeft(run, copy, x, lineBreak, width);
}

void printRight(RenderContext& run, QString& text, int32_t rightX, bool lineBreak, int32_t width) {
  printPlaced(run, text, width, lineBreak,
              [rightX](const DrawingTarget&, double textWidth) { return rightX - textWidth; });
}

void printRight(RenderContext& run, const QString& text, int32_t rightX, bool lineBreak,
                int32_t width) {
  QString copy = text;
  printRight(run, copy, rightX, lineBreak, width);
}

void printCentred(RenderContext& run, QString& text, bool lineBreak, int32_t width,
                  int32_t columnLeft) {
  printPlaced(run, text, width, lineBreak,
              [width, columnLeft](const DrawingTarget& target, double textWidth) {
                return columnLeft <= 0 ? target.scaleWidth() / 2 - textWidth / 2
                                       : columnLeft + width / 2.0 - textWidth / 2;
              });
}

void printCentred(RenderContext& run, const QString& text, bool lineBreak, int32_t width,
                  int32_t columnLeft) {
  QString copy = text;
  printCentred(run, copy, lineBreak, width, columnLeft);
}

int16_t countWrappedLines(RenderContext& run, const QString& text, int32_t width,
                          bool countLastLine, bool blankLineBetween) {
  const DrawingTarget& target = run.target();
  WordReader words(text);
  QString line;
  int32_t count = 0;
  for (QString word = words.next(); !word.isEmpty(); word = words.next()) {
    if (endsWithLineFeed(line) || target.textWidth(line + word) >= width) {
      count += blankLineBetween ? 2 : 1;
      line = word;
    } else {
      line += word;
    }
  }
  return toInt16(count + (countLastLine ? 1 : 0));
}

void printWrapped(RenderContext& run, const QString& text, int32_t& x, int32_t nextX, int32_t width,
                  bool lineBreakAtEnd, bool blankLineBetween, int16_t maximumLines) {
  const DrawingTarget& target = run.target();
  const auto below = [maximumLines](int32_t lines) {
    return maximumLines <= 0 || lines < maximumLines;
  };
  WordReader words(text);
  QString line;
  int32_t printed = 0;
  for (QString word = words.next(); !word.isEmpty(); word = words.next()) {
    if (!endsWithLineFeed(line) && target.textWidth(line + word) < width) {
      line += word;
      continue;
    }
    printAt(run, x, nextX, endsWithLineFeed(line) ? withoutLineEnd(line) : line, true);
    if (!below(printed + 1)) return printAt(run, x, nextX, QString(), false);
    line = word;
    if (!blankLineBetween) {
      ++printed;
      continue;
    }
    skipLines(run, 1);
    printed += 2;
    if (!below(printed)) return printAt(run, x, nextX, QString(), false);
  }
  printAt(run, x, nextX, line, lineBreakAtEnd);
}

void printWrapped(RenderContext& run, const QString& text, const int32_t& x, int32_t nextX,
                  int32_t width, bool lineBreakAtEnd, bool blankLineBetween, int16_t maximumLines) {
  int32_t copy = x;
  printWrapped(run, text, copy, nextX, width, lineBreakAtEnd, blankLineBetween, maximumLines);
}

void skipLines(RenderContext& run, int16_t count) {
  DrawingTarget& target = run.target();
  for (int16_t i = 0; i < count; ++i) target.print(QString(), true);
}

QString formatQuantity(double quantity) {
  const QString threeDecimals = formatNumber(quantity, QStringLiteral("###,###,##0.000"));
  if (parseBrazilianNumber(threeDecimals) == std::floor(quantity)) {
    return formatNumber(quantity, QStringLiteral("###,###,##0"));
  }
  return threeDecimals;
}

}  // namespace danfe
