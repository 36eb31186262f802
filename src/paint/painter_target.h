#pragma once

#include "render/drawing_target.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

class QPagedPaintDevice;
class QPaintDevice;
class QPdfWriter;

namespace danfe {

// The drawing target on a real device: a printer or PDF writer (paper) or an image shown by
// the preview (canvas).  Twips become device pixels in one place, the painter's transform.
class PainterTarget final : public DrawingTarget {
 public:
  // Paper: the painter begins at the first mark, as a print job opens with its first print.
  static std::unique_ptr<PainterTarget> forPaper(QPagedPaintDevice& paper);
  // Canvas: an image or pixmap; drawn at once, never paged.
  static std::unique_ptr<PainterTarget> forCanvas(QPaintDevice& canvas);
  ~PainterTarget() override;

  double twipsPerDot() const override;
  double pageScale() const override;
  double scaleWidth() const override;
  double scaleHeight() const override;
  void setOrientation(Orientation orientation, SidewaysFit fit) override;

 protected:
  void drawText(double x, double y, const QString& text) override;
  void drawShadedText(double x, double y, const QString& text) override;
  void drawUpwardText(double x, double y, const QString& text) override;
  void drawLine(double x1, double y1, double x2, double y2) override;
  void drawArc(double cx, double cy, double radius, double start, double span) override;
  void drawPicture(const Picture& picture, double x, double y, double width,
                   double height) override;
  void drawFilledRect(double x, double y, double width, double height) override;
  void startNewPage() override;
  void finishDocument() override;
  void clearCanvas() override;
  void touch() override { painter(); }

 private:
  PainterTarget(QPaintDevice& device, QPagedPaintDevice* paper);
  QPainter& painter();
  const QPen& pen();
  // The toolkit's font for the target's current one, kept for as long as the target lives.
  const QFont& currentFont();
  // The shaped text once it is drawn a second time in the same font; none the first time.
  const QList<QGlyphRun>* repeatedGlyphRuns(const QString& text);
  // The picture decoded once, however many sheets draw it.
  const QImage& decoded(const Picture& picture);

  QPaintDevice& device_;
  QPagedPaintDevice* paper_;
  SidewaysFit fit_ = SidewaysFit::ShrunkUpright;
  QPainter painter_;
  bool finished_ = false;
  std::map<std::tuple<FontFamily, FontStyle, int>, QFont> fonts_;  // by face and pixel size
  // The pen of the last line or arc, kept while its width and style stay.
  QPen pen_;
  int16_t penWidth_ = -1;
  int16_t penStyle_ = -1;
  // Texts drawn so far per font, shaped from their second time on: table cells repeat the
  // same codes, units and rates on every row, while most descriptions and values are drawn
  // once, and drawing those straight costs a third of shaping them to keep.
  QHash<const QFont*, QHash<QString, std::optional<QList<QGlyphRun>>>> shaped_;
  // The last picture's file and its pixels.
  QByteArray pictureFile_;
  QImage pictureImage_;
};

// The sheet every PDF of the DANFE is written on: A4 with 5 mm margins at 600 dots per inch.
// The orientation is the print run's own.
void setUpPdfSheet(QPdfWriter& writer);

}  // namespace danfe
