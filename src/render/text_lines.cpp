#include "render/text_lines.h"

#include "render/drawing_primitives.h"
#include "render/render_context.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace danfe {
namespace {

// Room kept between a wrapped cell line and the divider of the next column.
constexpr int32_t kCellSlack = 60;

// The length of the line as it shows: without its trailing blanks and line end.
qsizetype visibleLength(const QString& line) {
  qsizetype end = line.size();
  while (end > 0 &&
         (line.at(end - 1) == QLatin1Char(' ') || line.at(end - 1) == QLatin1Char('\r') ||
          line.at(end - 1) == QLatin1Char('\n'))) {
    --end;
  }
  return end;
}

// How many characters from `from` the sum of their own advances keeps within the width.
qsizetype estimatedLength(const DrawingTarget& target, const QString& text, double width,
                          qsizetype from) {
  double reached = 0;
  for (qsizetype i = from; i < text.size(); ++i) {
    reached += target.characterAdvance(text.at(i));
    if (reached > width) return i - from;
  }
  return text.size() - from;
}

// Moves whole lines off the front of a line as wide as the width or wider.  The line is cut
// once at the end, so a long word is not moved again for every line taken off it.
void breakLongLine(const DrawingTarget& target, QString& line, int32_t width, QStringList& lines) {
  // Strictly narrower than the width: the largest double below the width turns the search's
  // "no wider" into "narrower".
  const double narrower = std::nextafter(double(width), 0.0);
  const qsizetype visibleEnd = visibleLength(line);
  qsizetype start = 0;
  while (line.size() - start > 1) {
    const qsizetype fitting = fittingLength(target, line, narrower, start);
    if (fitting >= visibleEnd - start) break;  // what is left shows within the width
    const qsizetype length = std::max<qsizetype>(1, fitting);
    lines << line.mid(start, length);
    start += length;
  }
  line.remove(0, start);
}

}  // namespace

qsizetype fittingLength(const DrawingTarget& target, const QString& text, double width,
                        qsizetype from) {
  const qsizetype available = text.size() - from;
  const auto fits = [&](qsizetype length) {
    return target.probeWidth(text.mid(from, length)) <= width;
  };
  // The bracket: the piece of `fitting` characters fits (none always does), the one of
  // `tooWide` does not (one past the text never does).
  qsizetype fitting = std::min(estimatedLength(target, text, width, from), available);
  qsizetype tooWide = available + 1;
  if (fitting == 0 || fits(fitting)) {
    for (qsizetype step = 1; fitting + step <= available; step *= 2) {
      if (!fits(fitting + step)) {
        tooWide = fitting + step;
        break;
      }
      fitting += step;
    }
  } else {
    tooWide = fitting;
    fitting = 0;
    for (qsizetype step = 1; tooWide - step > 0; step *= 2) {
      if (fits(tooWide - step)) {
        fitting = tooWide - step;
        break;
      }
      tooWide -= step;
    }
  }
  while (tooWide - fitting > 1) {
    const qsizetype middle = fitting + (tooWide - fitting) / 2;
    (fits(middle) ? fitting : tooWide) = middle;
  }
  return fitting;
}

// A web or e-mail address is copied from the paper into a browser: it breaks only where it
// cannot fit on a line of its own, never after each of its slashes and dots.
namespace {
bool isWebOrMailAddress(QStringView word) {
  return word.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ||
         word.contains(QLatin1String("://")) || word.contains(QLatin1Char('@'));
}
}  // namespace

WordReader::WordReader(QString text)
    : text_(std::move(text)), breaks_(QTextBoundaryFinder::Line, text_),
      blank_(text_.indexOf(QLatin1Char(' '))), lineFeed_(text_.indexOf(QLatin1Char('\n'))) {}

qsizetype WordReader::following(QChar character, qsizetype& known) const {
  if (known >= 0 && known < position_) known = text_.indexOf(character, position_);
  return known;
}

QString WordReader::next() {
  if (position_ >= text_.size()) return {};
  const qsizetype blank = following(QLatin1Char(' '), blank_);
  const qsizetype lineFeed = following(QLatin1Char('\n'), lineFeed_);
  const qsizetype split = lineFeed >= 0 && blank >= 0 && lineFeed < blank ? lineFeed : blank;
  const qsizetype wordEnd = split >= 0 ? split + 1 : text_.size();
  const bool address = isWebOrMailAddress(QStringView(text_).mid(position_, wordEnd - position_));
  const qsizetype end = address ? wordEnd : pieceEnd(wordEnd);
  QString word = text_.mid(position_, end - position_);
  position_ = end;
  return word;
}

qsizetype WordReader::pieceEnd(qsizetype wordEnd) {
  breaks_.setPosition(position_);
  for (qsizetype at = breaks_.toNextBoundary(); at > 0 && at < wordEnd;
       at = breaks_.toNextBoundary()) {
    // A line feed with no blank after it stays inside its word, as it always has.
    const QChar before = text_.at(at - 1);
    if (before != QLatin1Char('\n') && before != QLatin1Char('\r')) return at;
  }
  return wordEnd;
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
  WordReader words(text);
  QStringList lines;
  QString line;
  for (QString word = words.next(); !word.isEmpty(); word = words.next()) {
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

QString textAfter(const QString& text, const QStringList& lines) {
  qsizetype end = 0;
  for (const QString& line : lines) end = text.indexOf(line, end) + line.size();
  return text.mid(end).trimmed();
}

QStringList cellLines(RenderContext& run, const QString& text, int32_t width) {
  const bool lineFeeds = text.contains(QLatin1Char('\n'));
  if (!lineFeeds && run.target().textWidth(text) <= width) return {text};
  // The wrap splits at a line feed only when a blank follows it: without the trailing blank an
  // item's one-word information would join its description's last word.
  QStringList lines =
      wrappedLines(run, lineFeeds ? text + QLatin1Char(' ') : text, width - kCellSlack);
  if (!lineFeeds) return lines;
  lines.last().chop(1);
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace danfe
