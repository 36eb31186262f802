#include "render/drawing_target.h"

#include "diagnostics/failure.h"

#include <cmath>
#include <numbers>

namespace danfe {
namespace {

// Sets the part of the font; true when that changed it.  Blocks set the font before each
// text, mostly to what it already is, and the font is looked up again only after a change.
template <class Part>
bool changed(Part& part, const Part& value) {
  if (part == value) return false;
  part = value;
  return true;
}

}  // namespace

DrawingTarget::DrawingTarget() = default;

// A name is drawn in the family that has its widths (Arial in Liberation Sans, Times New Roman
// in Liberation Serif).
const DrawingTarget::Measure& DrawingTarget::measure() const {
  if (current_) return *current_;
  const QString key = fontName_ + QLatin1Char('|') + QString::number(fontSize_) +
                      QLatin1Char(bold_ ? 'b' : '-') + QLatin1Char(italic_ ? 'i' : '-');
  auto found = measures_->find(key);
  if (found == measures_->end()) {
    const FontFace& face = FontFaces::installed().face({fontFamily(), fontStyle()});
    found = measures_->insert(
        key, std::make_shared<Measure>(
                 Measure{&face, fontStyle(), double(fontPixelSize()) / face.unitsPerEm(), {}}));
  }
  current_ = found.value().get();
  return *current_;
}

void DrawingTarget::shareMeasuresWith(const DrawingTarget& other) const {
  measures_ = other.measures_;
  current_ = nullptr;
}

int DrawingTarget::fontPixelSize() const { return std::max(1, qRound(fontSize_ * 20)); }

// A text with characters the style's face lacks is as wide as its runs by face, as the PDF
// and the painter draw it.
double DrawingTarget::shapedWidth(const Measure& current, const QString& text) const {
  const ShapedText shaped = shaper_.shape(*current.face, text);
  if (!shaped.lacksCharacterOf(text)) return double(shaped.advance) * current.twipsPerUnit;
  double width = 0;
  const FontFace& fallback = FontFaces::installed().fallback(current.style);
  for (const FaceRun& run : splitByFace(text, *current.face, fallback))
    width += double(shaper_.shape(*run.face, run.text).advance) * fontPixelSize() /
             run.face->unitsPerEm();
  return width;
}

double DrawingTarget::textWidth(const QString& text) const {
  if (text.isEmpty()) return 0.0;
  const Measure& current = measure();
  auto known = current.widths.constFind(text);
  if (known == current.widths.constEnd()) {
    known = current.widths.insert(text, shapedWidth(current, text));
  }
  return known.value();
}

double DrawingTarget::probeWidth(const QString& text) const {
  if (text.isEmpty()) return 0.0;
  const Measure& current = measure();
  auto known = current.widths.constFind(text);
  return known == current.widths.constEnd() ? shapedWidth(current, text) : known.value();
}

double DrawingTarget::characterAdvance(QChar character) const {
  const Measure& current = measure();
  return current.face->advance(current.face->glyphOf(character.unicode())) * current.twipsPerUnit;
}

double DrawingTarget::fontAscent() const {
  const Measure& current = measure();
  return current.face->ascender() * current.twipsPerUnit;
}

double DrawingTarget::lineHeight() const {
  const Measure& current = measure();
  const FontFace& face = *current.face;
  return (face.ascender() - face.descender() + face.lineGap()) * current.twipsPerUnit;
}

void DrawingTarget::print(const QString& text, bool lineBreak) {
  if (text.isEmpty()) {
    touch();
  } else {
    drawText(currentX_, currentY_, text);
  }
  if (lineBreak) {
    currentX_ = 0;
    currentY_ += lineHeight();
  } else {
    currentX_ += textWidth(text);
  }
}

void DrawingTarget::setFontName(const QString& name) {
  if (changed(fontName_, name)) current_ = nullptr;
}

void DrawingTarget::setFontSize(double points) {
  if (changed(fontSize_, points)) current_ = nullptr;
}

void DrawingTarget::setFontBold(bool bold) {
  if (changed(bold_, bold)) current_ = nullptr;
}

void DrawingTarget::setFontItalic(bool italic) {
  if (changed(italic_, italic)) current_ = nullptr;
}

void DrawingTarget::line(double x1, double y1, double x2, double y2) {
  drawLine(x1, y1, x2, y2);
  currentX_ = x2;
  currentY_ = y2;
}

void DrawingTarget::circle(double cx, double cy, double radius, double start, double end) {
  constexpr double kFullTurn = 2 * std::numbers::pi;
  double span = std::fmod(end - start, kFullTurn);
  if (span <= 0) span += kFullTurn;
  drawArc(cx, cy, radius, start, span);
}

void DrawingTarget::paintPicture(const Picture& picture, double x, double y, double width,
                                 double height) {
  drawPicture(picture, x, y, width, height);
}

void DrawingTarget::fillRect(double x, double y, double width, double height) {
  drawFilledRect(x, y, width, height);
}

void DrawingTarget::setScaleMode(int16_t mode) {
  if (mode != kScaleTwips) raiseFailure(errnum::kInvalidCall);
}

void DrawingTarget::setOrientation(Orientation, SidewaysFit) {}

void DrawingTarget::newPage() {
  startNewPage();
  currentX_ = 0;
  currentY_ = 0;
}

void DrawingTarget::endDoc() { finishDocument(); }

void DrawingTarget::cls() {
  clearCanvas();
  currentX_ = 0;
  currentY_ = 0;
}

}  // namespace danfe
