#include "paint/painter_target.h"

#include "diagnostics/failure.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QTextLayout>

#include <numbers>

namespace danfe {
namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr int kPdfResolution = 600;
constexpr double kPdfMarginMm = 5;

// The font of a pixel size in twips, as the painter draws it: measured alike on every device.
// The toolkit takes the first family of the list it knows by that name (fontconfig's aliases of
// Arial and Times New Roman are not ones), and characters the family lacks from the fallback
// face the layout measured them in.
QFont twipsFont(const QString& name, int pixelSize, bool bold, bool italic) {
  QFont font;
  font.setFamilies({name, installedFamilyName(fontFamily(name)), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setItalic(italic);
  // Hinting snaps glyphs to device pixels, which would make widths depend on the device.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

int sixteenthsOfDegree(double radians) { return qRound(radians * 180.0 / std::numbers::pi * 16); }

// The page as the layout sees it (twips) and how it lands on the sheet.  The ERP's blocks are
// laid out down a portrait sheet: on a sheet lying sideways the layout keeps the height of the
// sheet turned upright and stretches sideways to the sheet's proportions, and the page is drawn
// uniformly smaller by the ratio of the sheet's sides (70.7 % on A4).  Every block then lies on
// the sheet, text keeps its shape at 70.7 % of its size, and the wider boxes give long texts and
// the barcode the sheet's whole width.  A page laid out for the sheet lying sideways (the
// national form) lands at full size.
struct PageFit {
  double width = 0;
  double height = 0;
  double scale = 1;
};

PageFit pageFit(const QPaintDevice& device, const QPagedPaintDevice* paper,
                DrawingTarget::SidewaysFit fit) {
  QSizeF sheet(device.width() * kTwipsPerInch / device.logicalDpiX(),
               device.height() * kTwipsPerInch / device.logicalDpiY());
  QSizeF area = sheet;
  if (paper) {
    const QPageLayout layout = paper->pageLayout();
    sheet = layout.fullRect(QPageLayout::Point).size() * 20;
    area = layout.paintRect(QPageLayout::Point).size() * 20;
  }
  if (sheet.width() <= sheet.height() || fit == DrawingTarget::SidewaysFit::FullSize)
    return {area.width(), area.height(), 1};
  const double scale = sheet.height() / sheet.width();
  return {area.width() / scale, area.height() / scale, scale};
}

}  // namespace

std::unique_ptr<PainterTarget> PainterTarget::forPaper(QPagedPaintDevice& paper) {
  return std::unique_ptr<PainterTarget>(new PainterTarget(paper, &paper));
}

std::unique_ptr<PainterTarget> PainterTarget::forCanvas(QPaintDevice& canvas) {
  auto target = std::unique_ptr<PainterTarget>(new PainterTarget(canvas, nullptr));
  target->painter();
  return target;
}

PainterTarget::PainterTarget(QPaintDevice& device, QPagedPaintDevice* paper)
    : device_(device), paper_(paper) {}

PainterTarget::~PainterTarget() {
  if (painter_.isActive()) painter_.end();
}

QPainter& PainterTarget::painter() {
  if (painter_.isActive()) return painter_;
  if (finished_ || !painter_.begin(&device_)) raiseFailure(errnum::kPrinterError);
  painter_.setRenderHint(QPainter::Antialiasing, paper_ == nullptr);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.scale(device_.logicalDpiX() / kTwipsPerInch, device_.logicalDpiY() / kTwipsPerInch);
  const PageFit fit = pageFit(device_, paper_, fit_);
  painter_.scale(fit.scale, fit.scale);
  painter_.setPen(Qt::black);
  return painter_;
}

double PainterTarget::twipsPerDot() const {
  return kTwipsPerInch / device_.logicalDpiX() / pageFit(device_, paper_, fit_).scale;
}

double PainterTarget::pageScale() const { return pageFit(device_, paper_, fit_).scale; }

double PainterTarget::scaleWidth() const { return pageFit(device_, paper_, fit_).width; }

double PainterTarget::scaleHeight() const { return pageFit(device_, paper_, fit_).height; }

void PainterTarget::setOrientation(Orientation orientation, SidewaysFit fit) {
  if (!paper_ || painter_.isActive()) return;
  fit_ = fit;
  paper_->setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait);
}

const QPen& PainterTarget::pen() {
  if (penWidth_ == drawWidth() && penStyle_ == drawStyle()) return pen_;
  penWidth_ = drawWidth();
  penStyle_ = drawStyle();
  pen_ = QPen(Qt::black, drawWidth() * twipsPerDot());
  pen_.setStyle(drawStyle() == kStyleDotted ? Qt::DotLine : Qt::SolidLine);
  pen_.setCapStyle(Qt::RoundCap);
  return pen_;
}

const QFont& PainterTarget::currentFont() {
  const std::tuple key{fontFamily(), fontStyle(), fontPixelSize()};
  auto found = fonts_.find(key);
  if (found == fonts_.end())
    found = fonts_.emplace(key, twipsFont(fontName(), std::get<2>(key), fontBold(), fontItalic()))
                .first;
  return found->second;
}

const QList<QGlyphRun>* PainterTarget::repeatedGlyphRuns(const QString& text) {
  QHash<QString, std::optional<QList<QGlyphRun>>>& known = shaped_[&currentFont()];
  auto found = known.find(text);
  if (found == known.end()) {
    known.insert(text, std::nullopt);
    return nullptr;
  }
  if (!found->has_value()) {
    QTextLayout layout(text, currentFont());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    *found = layout.glyphRuns();
  }
  return &**found;
}

void PainterTarget::drawText(double x, double y, const QString& text) {
  QPainter& p = painter();
  // Text takes the pen's colour, and every pen here is black: leaving the pen as the lines
  // set it spares the PDF a state change around every text.
  if (const QList<QGlyphRun>* runs = repeatedGlyphRuns(text)) {
    for (const QGlyphRun& run : *runs) p.drawGlyphRun(QPointF(x, y), run);
    return;
  }
  if (p.font() != currentFont()) p.setFont(currentFont());
  p.drawText(QPointF(x, y + fontAscent()), text);
}

void PainterTarget::drawShadedText(double x, double y, const QString& text) {
  QPainter& p = painter();
  const QPen black = p.pen();
  p.setPen(QColor(kShadedGrey, kShadedGrey, kShadedGrey));
  drawText(x, y, text);
  p.setPen(black);
}

void PainterTarget::drawUpwardText(double x, double y, const QString& text) {
  QPainter& p = painter();
  p.save();
  p.translate(x, y);
  p.rotate(-90);
  drawText(0, 0, text);
  p.restore();
}

void PainterTarget::drawLine(double x1, double y1, double x2, double y2) {
  QPainter& p = painter();
  p.setPen(pen());
  p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterTarget::drawArc(double cx, double cy, double radius, double start, double span) {
  QPainter& p = painter();
  p.setPen(pen());
  p.drawArc(QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius), sixteenthsOfDegree(start),
            sixteenthsOfDegree(span));
}

void PainterTarget::drawPicture(const Picture& picture, double x, double y, double width,
                                double height) {
  painter().drawImage(QRectF(x, y, width, height), decoded(picture));
}

const QImage& PainterTarget::decoded(const Picture& picture) {
  if (pictureFile_ != picture.file) {
    pictureFile_ = picture.file;
    pictureImage_ = QImage::fromData(picture.file);
  }
  return pictureImage_;
}

void PainterTarget::drawFilledRect(double x, double y, double width, double height) {
  painter().fillRect(QRectF(x, y, width, height), Qt::black);
}

void PainterTarget::startNewPage() {
  painter();
  if (paper_ && !paper_->newPage()) raiseFailure(errnum::kPrinterError);
}

void PainterTarget::finishDocument() {
  if (!paper_) return;
  if (painter_.isActive() && !painter_.end()) raiseFailure(errnum::kPrinterError);
  finished_ = true;
}

void PainterTarget::clearCanvas() {
  if (paper_) return;
  QPainter& p = painter();
  p.save();
  p.resetTransform();
  p.fillRect(QRect(0, 0, device_.width(), device_.height()), Qt::white);
  p.restore();
}

void setUpPdfSheet(QPdfWriter& writer) {
  writer.setResolution(kPdfResolution);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                        QPageLayout::Millimeter);
}

}  // namespace danfe
