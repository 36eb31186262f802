#pragma once

#include "render/drawing_target.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

namespace danfe::test {

// One mark as the recorder kept it, with the page it fell on (from 1) and the state in force.
struct Mark {
  enum class Kind { Text, Line, Arc, Picture, Bar };
  Kind kind = Kind::Text;
  int page = 1;
  double x = 0, y = 0;           // text: top-left; line: first point; arc: centre; others: corner
  double x2 = 0, y2 = 0;         // line: second point
  double width = 0, height = 0;  // picture and bar
  double radius = 0, start = 0, span = 0;  // arc, radians
  QString text;
  double fontSize = 0;
  bool bold = false;
  bool italic = false;
  bool upward = false;  // text: reads up the page from (x, y), the top of its line on x
  bool shaded = false;  // text: in the light grey of the marks across a sheet
  int16_t drawWidth = 0;
  int16_t drawStyle = 0;
  QSizeF pictureSize;  // picture: its own size in pixels
};

// A drawing target that draws nothing and keeps every mark, measured with the same fonts as
// the real targets, so that positions match what a printer or the canvas would show.
class RecordingTarget final : public danfe::DrawingTarget {
 public:
  explicit RecordingTarget(double widthTwips = 11339, double heightTwips = 16271)
      : width_(widthTwips), height_(heightTwips) {}

  double scaleWidth() const override { return width_; }
  double scaleHeight() const override { return height_; }
  void setOrientation(Orientation orientation, SidewaysFit) override { orientation_ = orientation; }

  const QList<Mark>& marks() const { return marks_; }
  QList<Mark> marks(Mark::Kind kind) const;
  QList<Mark> texts() const { return marks(Mark::Kind::Text); }
  QList<Mark> lines() const { return marks(Mark::Kind::Line); }
  QList<Mark> arcs() const { return marks(Mark::Kind::Arc); }
  // The first text mark equal to the text, or that contains it when exact is false.
  std::optional<Mark> findText(const QString& text, bool exact = true) const;
  QStringList textsOnPage(int page) const;
  // The frames with rounded corners drawn so far, in the order drawn.
  QList<QRectF> boxes() const;
  int pages() const { return page_; }
  int clears() const { return clears_; }
  bool ended() const { return ended_; }
  std::optional<Orientation> orientation() const { return orientation_; }
  void clear() { marks_.clear(); }
  // Every mark, one per line, in the order drawn, with the state it was drawn in: what the
  // golden recordings keep, so that any change to what is drawn shows as a changed line.
  QString transcript() const;

 protected:
  void drawText(double x, double y, const QString& text) override;
  void drawShadedText(double x, double y, const QString& text) override;
  void drawUpwardText(double x, double y, const QString& text) override;
  void drawLine(double x1, double y1, double x2, double y2) override;
  void drawArc(double cx, double cy, double radius, double start, double span) override;
  void drawPicture(const Picture& picture, double x, double y, double width,
                   double height) override;
  void drawFilledRect(double x, double y, double width, double height) override;
  void startNewPage() override { ++page_; }
  void finishDocument() override { ended_ = true; }
  void clearCanvas() override { ++clears_; }

 private:
  Mark stamped(Mark::Kind kind) const;

  double width_;
  double height_;
  QList<Mark> marks_;
  int page_ = 1;
  int clears_ = 0;
  bool ended_ = false;
  std::optional<Orientation> orientation_;  // none until the run sets it
};

}  // namespace danfe::test
