#include "render/text_lines.h"

#include "render/drawing_primitives.h"
#include "render/render_context.h"

#include <algorithm>
#include <cmath>

namespace danfe {
namespace {

// Room kept between a wrapped cell line and the divider of the next column.
constexpr int32_t kFolgaDaCelula = 60;

// The line as it shows: without its trailing blanks and line end.
QString visiblePart(const QString& line) {
  qsizetype end = line.size();
  while (end > 0 &&
         (line.at(end - 1) == QLatin1Char(' ') || line.at(end - 1) == QLatin1Char('\r') ||
          line.at(end - 1) == QLatin1Char('\n'))) {
    --end;
  }
  return line.left(end);
}

// Moves whole lines off the front of a line as wide as the width or wider.
void breakLongLine(const DrawingTarget& target, QString& line, int32_t width, QStringList& lines) {
  while (line.size() > 1 && target.textWidth(visiblePart(line)) >= width) {
    // At least one character, and strictly narrower than the width: the largest double below
    // the width turns the search's "no wider" into "narrower".
    const qsizetype length =
        std::max<qsizetype>(1, fittingLength(target, line, std::nextafter(double(width), 0.0)));
    lines << line.left(length);
    line.remove(0, length);
  }
}

}  // namespace

qsizetype fittingLength(const DrawingTarget& target, const QString& text, double width) {
  if (target.textWidth(text) <= width) return text.size();
  const auto fits = [&](qsizetype length) { return target.textWidth(text.left(length)) <= width; };
  qsizetype fitting = 0;
  qsizetype tooWide = text.size();
  for (qsizetype probe = 1; probe < tooWide; probe *= 2) {
    if (!fits(probe)) {
      tooWide = probe;
      break;
    }
    fitting = probe;
  }
  while (tooWide - fitting > 1) {
    const qsizetype middle = fitting + (tooWide - fitting) / 2;
    (fits(middle) ? fitting : tooWide) = middle;
  }
  return fitting;
}

bool endsWithLineFeed(const QString& line) { return line.endsWith(QLatin1Char('\n')); }

QString withoutLineEnd(QString line) {
  if (!endsWithLineFeed(line)) return line;
  line.chop(1);
  if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return line;
}

QStringList wrappedLines(RenderContext& run, const QString& text, int32_t width) {
  const DrawingTarget& target = run.target();
  run.wrapBuffer = text;
  QStringList lines;
  QString line;
  for (QString word = takeNextWord(run); !word.isEmpty(); word = takeNextWord(run)) {
    if (!endsWithLineFeed(line) && target.textWidth(line + word) < width) {
      line += word;
      continue;
    }
    if (!line.isEmpty()) lines << withoutLineEnd(line);
    line = word;
    breakLongLine(target, line, width, lines);
  }
  lines << line;
  return lines;
}

QStringList cellLines(RenderContext& run, const QString& text, int32_t width) {
  if (!text.contains(QLatin1Char('\n')) && run.target().textWidth(text) <= width) return {text};
  return wrappedLines(run, text, width - kFolgaDaCelula);
}

}  // namespace danfe
