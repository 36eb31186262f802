#include "render/pdf_target.h"

#include "diagnostics/failure.h"

namespace danfe {
namespace {

// The sheet of the paper job's PDF: A4 in whole points, the drawing 117 dots of 600 to the
// inch from its top-left corner and 567 by 814 points large, so that both PDFs lie alike.
constexpr double kSheetShort = 595;
constexpr double kSheetLong = 842;
constexpr double kOrigin = 117 * 72.0 / 600;
constexpr double kAreaShort = 567;
constexpr double kAreaLong = 814;
constexpr double kTwipsPerPoint = 20;
constexpr double kTwipsPerDot = 1440.0 / 600;

}  // namespace

PdfTarget::PdfTarget(const FontFaces& faces, PdfInfo info) : document_(faces, std::move(info)) {}

// A sheet lying sideways takes the upright page smaller by the ratio of its sides, as the painter
// does, unless the page was laid out for it.
double PdfTarget::pageScale() const {
  return landscape_ && fit_ == SidewaysFit::ShrunkUpright ? kSheetShort / kSheetLong : 1;
}

double PdfTarget::twipsPerDot() const { return kTwipsPerDot / pageScale(); }

double PdfTarget::scaleWidth() const {
  return (landscape_ ? kAreaLong : kAreaShort) * kTwipsPerPoint / pageScale();
}

double PdfTarget::scaleHeight() const {
  return (landscape_ ? kAreaShort : kAreaLong) * kTwipsPerPoint / pageScale();
}

void PdfTarget::setOrientation(Orientation orientation, SidewaysFit fit) {
  if (started_) return;
  landscape_ = orientation == Orientation::Landscape;
  fit_ = fit;
}

PageFrame PdfTarget::frame() const {
  PageFrame frame;
  frame.width = landscape_ ? kSheetLong : kSheetShort;
  frame.height = landscape_ ? kSheetShort : kSheetLong;
  frame.originX = kOrigin;
  frame.originY = kOrigin;
  frame.unit = pageScale() / kTwipsPerPoint;
  return frame;
}

PdfDocument& PdfTarget::document() {
  if (finished_) raiseFailure(errnum::kPrinterError);
  if (!document_.inPage()) document_.beginPage(frame());
  started_ = true;
  return document_;
}

PdfPen PdfTarget::pen() const {
  return PdfPen{drawWidth() * twipsPerDot(), drawStyle() == kStyleDotted};
}

void PdfTarget::show(double x, double y, const QString& text, double grey) {
  document().showText(x, y + fontAscent(), {fontFamily(), fontStyle()}, fontPixelSize(), text,
                      grey);
}

void PdfTarget::drawText(double x, double y, const QString& text) { show(x, y, text, 0); }

void PdfTarget::drawShadedText(double x, double y, const QString& text) {
  show(x, y, text, kShadedGrey / 255.0);
}

// The baseline of a text reading up the page runs down its line at the font's ascent from the
// line's top, which lies on x.
void PdfTarget::drawUpwardText(double x, double y, const QString& text) {
  document().showText(x + fontAscent(), y, {fontFamily(), fontStyle()}, fontPixelSize(), text,
                      0, TextDirection::Upward);
}

void PdfTarget::drawLine(double x1, double y1, double x2, double y2) {
  document().strokeLine(x1, y1, x2, y2, pen());
}

void PdfTarget::drawArc(double cx, double cy, double radius, double start, double span) {
  document().strokeArc(cx, cy, radius, start, span, pen());
}

void PdfTarget::drawPicture(const Picture& picture, double x, double y, double width,
                            double height) {
  if (picture.isNull()) return;
  document().drawPicture(picture, x, y, width, height);
}

void PdfTarget::drawFilledRect(double x, double y, double width, double height) {
  document().fillRect(x, y, width, height);
}

void PdfTarget::startNewPage() {
  document().endPage();
  document_.beginPage(frame());
}

void PdfTarget::finishDocument() {
  document();
  file_ = document_.finish();
  finished_ = true;
}

}  // namespace danfe
