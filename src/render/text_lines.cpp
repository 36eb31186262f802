#include "render/text_lines.h"

#include "render/drawing_primitives.h"
#include "render/render_context.h"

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

// The longest start of the text narrower than the width, at least one character.
qsizetype fittingLength(const DrawingTarget& target, const QString& text, int32_t width) {
  qsizetype low = 1;
  qsizetype high = text.size();
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    if (target.textWidth(text.left(middle)) < width) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

// Moves whole lines off the front of a line as wide as the width or wider.
void breakLongLine(const DrawingTarget& target, QString& line, int32_t width, QStringList& lines) {
  while (line.size() > 1 && target.textWidth(visiblePart(line)) >= width) {
    const qsizetype length = fittingLength(target, line, width);
    lines << line.left(length);
    line.remove(0, length);
  }
}

}  // namespace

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
