#include "support/recording_target.h"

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

void RecordingTarget::drawPicture(const QImage& picture, double x, double y, double width,
                                  double height) {
  Mark mark = stamped(Mark::Kind::Picture);
  mark.x = x;
  mark.y = y;
  mark.width = width;
  mark.height = height;
  mark.pictureSize = picture.size();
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
