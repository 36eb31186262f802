#include "support/recording_target.h"

#include <array>
#include <cmath>
#include <numbers>
#include <tuple>

namespace danfe::test {

Mark RecordingTarget::stamped(Mark::Kind kind) const {
  Mark mark;
  mark.kind = kind;
  mark.page = page_;
  mark.fontSize = fontSize();
  mark.bold = fontBold();
  mark.italic = fontItalic();
  mark.drawWidth = drawWidth();
  mark.drawStyle = drawStyle();
  return mark;
}

namespace {

// Whole twips: a reviewer reads where a mark is, not the last bits of a division.
QString whole(double twips) { return QString::number(std::lround(twips)); }
QString degrees(double radians) { return whole(radians * 180 / std::numbers::pi); }

QString pen(const Mark& mark) {
  const QString width = QStringLiteral(" pen=%1").arg(mark.drawWidth);
  if (mark.drawStyle == DrawingTarget::kStyleSolid) return width;
  if (mark.drawStyle == DrawingTarget::kStyleDotted) return width + QStringLiteral(" dotted");
  return width + QStringLiteral(" style=%1").arg(mark.drawStyle);
}

QString quoted(const QString& text) {
  return QLatin1Char('"') + QString(text).replace(QLatin1Char('\n'), QStringLiteral("\\n")) +
         QLatin1Char('"');
}

// The text's place and font; its width is left out, so that only where it lands counts.
QString textLine(const Mark& mark) {
  QString line = QStringLiteral("text x=%1 y=%2 size=%3")
                     .arg(whole(mark.x), whole(mark.y), QString::number(mark.fontSize));
  if (mark.bold) line += QStringLiteral(" bold");
  if (mark.italic) line += QStringLiteral(" italic");
  if (mark.upward) line += QStringLiteral(" upward");
  if (mark.shaded) line += QStringLiteral(" shaded");
  return line + QLatin1Char(' ') + quoted(mark.text);
}

QString markLine(const Mark& mark) {
  switch (mark.kind) {
    case Mark::Kind::Text: return textLine(mark);
    case Mark::Kind::Line:
      return QStringLiteral("line x=%1 y=%2 x2=%3 y2=%4")
                 .arg(whole(mark.x), whole(mark.y), whole(mark.x2), whole(mark.y2)) +
             pen(mark);
    case Mark::Kind::Arc:
      return QStringLiteral("arc x=%1 y=%2 r=%3 start=%4 span=%5")
                 .arg(whole(mark.x), whole(mark.y), whole(mark.radius), degrees(mark.start),
                      degrees(mark.span)) +
             pen(mark);
    case Mark::Kind::Picture:
      return QStringLiteral("picture x=%1 y=%2 w=%3 h=%4 image=%5x%6")
          .arg(whole(mark.x), whole(mark.y), whole(mark.width), whole(mark.height))
          .arg(mark.pictureSize.width())
          .arg(mark.pictureSize.height());
    case Mark::Kind::Bar:
      return QStringLiteral("bar x=%1 y=%2 w=%3 h=%4")
          .arg(whole(mark.x), whole(mark.y), whole(mark.width), whole(mark.height));
  }
  return {};
}

struct Frame {
  double x = 0, y = 0, width = 0, height = 0, radius = 0;
};

Mark side(Mark mark, double x1, double y1, double x2, double y2) {
  mark.kind = Mark::Kind::Line;
  std::tie(mark.x, mark.y, mark.x2, mark.y2) = std::tuple(x1, y1, x2, y2);
  return mark;
}

Mark corner(Mark mark, double cx, double cy, double radius, double startDegrees) {
  mark.kind = Mark::Kind::Arc;
  std::tie(mark.x, mark.y, mark.radius) = std::tuple(cx, cy, radius);
  mark.start = startDegrees * std::numbers::pi / 180;
  mark.span = std::numbers::pi / 2;
  return mark;
}

// A frame with rounded corners as the drawing routines make it, on the page and with the pen of
// `state`: four sides (top, left, bottom, right), then the corners (top-left, top-right,
// bottom-left, bottom-right), a quarter turn each.
std::array<Mark, 8> frameMarks(const Frame& frame, const Mark& state) {
  Mark pen;
  pen.page = state.page;
  pen.drawWidth = state.drawWidth;
  pen.drawStyle = state.drawStyle;
  const double left = frame.x, top = frame.y, r = frame.radius;
  const double right = left + frame.width, bottom = top + frame.height;
  return {
      side(pen, left + r, top, right - r, top),       side(pen, left, top + r, left, bottom - r),
      side(pen, left + r, bottom, right - r, bottom), side(pen, right, top + r, right, bottom - r),
      corner(pen, left + r, top + r, r, 90),          corner(pen, right - r, top + r, r, 0),
      corner(pen, left + r, bottom - r, r, 180),      corner(pen, right - r, bottom - r, r, 270)};
}

bool near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

// The same mark up to rounding: the routines turn corners by 1.5708 and its multiples.
bool sameMark(const Mark& a, const Mark& b) {
  constexpr double kTwips = 1e-4, kRadians = 1e-3;
  return a.kind == b.kind && a.page == b.page && a.drawWidth == b.drawWidth &&
         a.drawStyle == b.drawStyle && near(a.x, b.x, kTwips) && near(a.y, b.y, kTwips) &&
         near(a.x2, b.x2, kTwips) && near(a.y2, b.y2, kTwips) && near(a.radius, b.radius, kTwips) &&
         near(a.start, b.start, kRadians) && near(a.span, b.span, kRadians);
}

// The frame whose eight marks start at `first`, if they are one.
std::optional<Frame> frameAt(const QList<Mark>& marks, qsizetype first) {
  if (first + 8 > marks.size()) return std::nullopt;
  const Mark& top = marks[first];
  const Mark& left = marks[first + 1];
  const Frame frame{left.x, top.y, marks[first + 3].x - left.x, marks[first + 2].y - top.y,
                    marks[first + 4].radius};
  const std::array<Mark, 8> expected = frameMarks(frame, top);
  for (size_t i = 0; i < expected.size(); ++i) {
    if (!sameMark(marks[first + qsizetype(i)], expected[i])) return std::nullopt;
  }
  return frame;
}

QString frameLine(const Frame& frame, const Mark& state) {
  return QStringLiteral("box x=%1 y=%2 w=%3 h=%4 r=%5")
             .arg(whole(frame.x), whole(frame.y), whole(frame.width), whole(frame.height),
                  whole(frame.radius)) +
         pen(state);
}

QString orientationName(std::optional<Orientation> orientation) {
  if (!orientation) return QStringLiteral("none");
  return *orientation == Orientation::Landscape ? QStringLiteral("landscape")
                                                : QStringLiteral("portrait");
}

}  // namespace

QString RecordingTarget::transcript() const {
  QString text = QStringLiteral("pages=%1 clears=%2 ended=%3 orientation=%4\n")
                     .arg(page_)
                     .arg(clears_)
                     .arg(int(ended_))
                     .arg(orientationName(orientation_));
  for (qsizetype i = 0; i < marks_.size(); ++i) {
    const Mark& mark = marks_[i];
    text += QStringLiteral("p%1 ").arg(mark.page);
    if (const std::optional<Frame> frame = frameAt(marks_, i)) {
      text += frameLine(*frame, mark) + QLatin1Char('\n');
      i += 7;
    } else {
      text += markLine(mark) + QLatin1Char('\n');
    }
  }
  return text;
}

QList<QRectF> RecordingTarget::boxes() const {
  QList<QRectF> found;
  for (qsizetype i = 0; i < marks_.size(); ++i) {
    if (const std::optional<Frame> frame = frameAt(marks_, i))
      found.append(QRectF(frame->x, frame->y, frame->width, frame->height));
  }
  return found;
}

QList<Mark> RecordingTarget::marks(Mark::Kind kind) const {
  QList<Mark> found;
  for (const Mark& mark : marks_) {
    if (mark.kind == kind) found.append(mark);
  }
  return found;
}

std::optional<Mark> RecordingTarget::findText(const QString& text, bool exact) const {
  for (const Mark& mark : marks_) {
    if (mark.kind != Mark::Kind::Text) continue;
    if (exact ? mark.text == text : mark.text.contains(text)) return mark;
  }
  return std::nullopt;
}

QStringList RecordingTarget::textsOnPage(int page) const {
  QStringList found;
  for (const Mark& mark : marks_) {
    if (mark.kind == Mark::Kind::Text && mark.page == page) found.append(mark.text);
  }
  return found;
}

void RecordingTarget::drawText(double x, double y, const QString& text) {
  Mark mark = stamped(Mark::Kind::Text);
  mark.x = x;
  mark.y = y;
  mark.text = text;
  mark.width = textWidth(text);
  marks_.append(mark);
}

void RecordingTarget::drawShadedText(double x, double y, const QString& text) {
  drawText(x, y, text);
  marks_.last().shaded = true;
}

void RecordingTarget::drawUpwardText(double x, double y, const QString& text) {
  drawText(x, y, text);
  marks_.last().upward = true;
}

void RecordingTarget::drawLine(double x1, double y1, double x2, double y2) {
  Mark mark = stamped(Mark::Kind::Line);
  mark.x = x1;
  mark.y = y1;
  mark.x2 = x2;
  mark.y2 = y2;
  marks_.append(mark);
}

void RecordingTarget::drawArc(double cx, double cy, double radius, double start, double span) {
  Mark mark = stamped(Mark::Kind::Arc);
  mark.x = cx;
  mark.y = cy;
  mark.radius = radius;
  mark.start = start;
  mark.span = span;
  marks_.append(mark);
}

void RecordingTarget::drawPicture(const Picture& picture, double x, double y, double width,
                                  double height) {
  Mark mark = stamped(Mark::Kind::Picture);
  mark.x = x;
  mark.y = y;
  mark.width = width;
  mark.height = height;
  mark.pictureSize = QSize(picture.width, picture.height);
  marks_.append(mark);
}

void RecordingTarget::drawFilledRect(double x, double y, double width, double height) {
  Mark mark = stamped(Mark::Kind::Bar);
  mark.x = x;
  mark.y = y;
  mark.width = width;
  mark.height = height;
  marks_.append(mark);
}

}  // namespace danfe::test
