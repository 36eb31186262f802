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

namespace {

QString number(double value) { return QString::number(value, 'g', 12); }

QString kindName(Mark::Kind kind) {
  switch (kind) {
    case Mark::Kind::Text: return QStringLiteral("text");
    case Mark::Kind::Line: return QStringLiteral("line");
    case Mark::Kind::Arc: return QStringLiteral("arc");
    case Mark::Kind::Picture: return QStringLiteral("picture");
    case Mark::Kind::Bar: return QStringLiteral("bar");
  }
  return {};
}

QString transcriptLine(const Mark& mark) {
  QStringList fields{QString::number(mark.page), kindName(mark.kind)};
  for (double value : {mark.x, mark.y, mark.x2, mark.y2, mark.width, mark.height, mark.radius,
                       mark.start, mark.span, mark.fontSize})
    fields << number(value);
  fields << QString::number(int(mark.bold)) << QString::number(int(mark.italic))
         << QString::number(mark.drawWidth) << QString::number(mark.drawStyle)
         << QStringLiteral("%1x%2").arg(mark.pictureSize.width()).arg(mark.pictureSize.height())
         << QLatin1Char('"') +
                QString(mark.text).replace(QLatin1Char('\n'), QStringLiteral("\\n")) +
                QLatin1Char('"');
  return fields.join(QLatin1Char(' '));
}

// As the transcripts have always written it: 0 unset, 1 portrait, 2 landscape.
int orientationNumber(std::optional<Orientation> orientation) {
  if (!orientation) return 0;
  return *orientation == Orientation::Landscape ? 2 : 1;
}

}  // namespace

QString RecordingTarget::transcript() const {
  QString text = QStringLiteral("pages %1 clears %2 ended %3 orientation %4\n")
                     .arg(page_)
                     .arg(clears_)
                     .arg(int(ended_))
                     .arg(orientationNumber(orientation_));
  for (const Mark& mark : marks_) text += transcriptLine(mark) + QLatin1Char('\n');
  return text;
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
