#pragma once

#include "diagnostics/failure.h"
#include "render/render_context.h"
#include "support/recording_target.h"

#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace danfe::test {

// A paper run on a recording target with the paper metrics (margin 90, lines of 6 pixels) on an
// A4 sheet with 5 mm margins, drawing the fixture's inputs.
class OnRecordingTarget : public ::testing::Test {
 protected:
  OnRecordingTarget() {
    run.usableWidth = int32_t(target.scaleWidth()) - 30;
    target.setFontName(QStringLiteral("Arial"));
  }

  // A box drawn by drawCaptionBox at that place and size: its top and left edges are there.
  bool hasBox(double x, double y, double width, double height) const {
    const double r = run.margin;
    bool top = false;
    bool left = false;
    for (const Mark& line : target.lines()) {
      top = top || (line.x == x + r && line.y == y && line.x2 == x + width - r && line.y2 == y);
      left = left || (line.x == x && line.y == y + r && line.x2 == x && line.y2 == y + height - r);
    }
    return top && left;
  }

  // What every block keeps, wherever its boxes are: each box within the block (from `left`, the
  // run's usable width, from `top` down to the `bottom` the block answered), no two boxes
  // overlapping unless one holds the other, and every text inside a box but the block's title.
  void expectLaidOut(double left, double top, double bottom, const QString& title = {}) const {
    const QRectF block(left, top, run.usableWidth, bottom - top);
    const QList<QRectF> boxes = target.boxes();
    for (const QRectF& box : boxes) {
      EXPECT_TRUE(block.contains(box)) << describe(box) << " outside " << describe(block);
      for (const QRectF& other : boxes) {
        if (box.intersects(other) && !box.contains(other) && !other.contains(box))
          ADD_FAILURE() << describe(box) << " overlaps " << describe(other);
      }
    }
    for (const Mark& text : target.texts()) {
      if (text.text == title) continue;
      const bool inABox = std::any_of(boxes.begin(), boxes.end(), [&](const QRectF& box) {
        return box.contains(QPointF(text.x, text.y)) &&
               box.contains(QPointF(text.x + text.width, text.y));
      });
      EXPECT_TRUE(inABox) << text.text.toStdString() << " at " << text.x << "," << text.y;
    }
  }
  // The boxes whose top is at `y`, left to right, fill the block's width edge to edge; a column
  // set apart by a gutter starts at `afterGutter`.
  void expectRowFillsTheWidth(double left, double y, double afterGutter = -1) const {
    QList<QRectF> row;
    for (const QRectF& box : target.boxes()) {
      if (box.top() == y) row.append(box);
    }
    std::sort(row.begin(), row.end(),
              [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    ASSERT_FALSE(row.isEmpty()) << "no box at " << y;
    double edge = left;
    for (const QRectF& box : row) {
      if (box.left() != afterGutter) {
        EXPECT_NEAR(box.left(), edge, 1) << describe(box);
      }
      edge = box.right();
    }
    EXPECT_NEAR(edge, left + run.usableWidth, 1) << "the row at " << y;
  }
  // The tops of the boxes that start at `left`: the block's rows, top to bottom.
  QList<double> rowTops(double left) const {
    QList<double> tops;
    for (const QRectF& box : target.boxes()) {
      if (box.left() == left && !tops.contains(box.top())) tops.append(box.top());
    }
    std::sort(tops.begin(), tops.end());
    return tops;
  }
  // The smallest box holding the start of the text.
  QRectF boxAround(const QString& text) const {
    const std::optional<Mark> mark = target.findText(text);
    EXPECT_TRUE(mark) << text.toStdString();
    QRectF smallest;
    for (const QRectF& box : target.boxes()) {
      if (mark && box.contains(QPointF(mark->x, mark->y)) &&
          (smallest.isNull() || box.width() * box.height() < smallest.width() * smallest.height()))
        smallest = box;
    }
    return smallest;
  }
  static std::string describe(const QRectF& box) {
    return QStringLiteral("box %1,%2 %3x%4")
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height())
        .toStdString();
  }

  // One text line at that size, the current size left as it was.
  double lineHeightAt(double points) {
    const double saved = target.fontSize();
    target.setFontSize(points);
    const double height = target.lineHeight();
    target.setFontSize(saved);
    return height;
  }

  RecordingTarget target;
  DanfeInputs inputs;
  RenderContext run{target, inputs, false};
};

// A printer that refuses: every mark is failure 482, and the end of the job too when asked.
class RefusingPrinter final : public DrawingTarget {
 public:
  explicit RefusingPrinter(bool refuseMarks = true, bool refuseEnd = false)
      : refuseMarks_(refuseMarks), refuseEnd_(refuseEnd) {}
  double scaleWidth() const override { return 11339; }
  double scaleHeight() const override { return 16271; }

 protected:
  void drawText(double, double, const QString&) override { refuse(refuseMarks_); }
  void drawLine(double, double, double, double) override { refuse(refuseMarks_); }
  void drawArc(double, double, double, double, double) override { refuse(refuseMarks_); }
  void drawPicture(const QImage&, double, double, double, double) override { refuse(refuseMarks_); }
  void drawFilledRect(double, double, double, double) override { refuse(refuseMarks_); }
  void finishDocument() override { refuse(refuseEnd_); }

 private:
  static void refuse(bool refused) {
    if (refused) raiseFailure(errnum::kPrinterError);
  }
  bool refuseMarks_;
  bool refuseEnd_;
};

}  // namespace danfe::test
