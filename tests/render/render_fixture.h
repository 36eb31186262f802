#pragma once

#include "diagnostics/failure.h"
#include "render/render_context.h"
#include "support/recording_target.h"

#include <QRectF>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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
  // overlapping (by more than a twip) unless one holds the other, and every text inside a box but
  // the block's title.
  void expectLaidOut(double left, double top, double bottom, const QString& title = {}) const {
    const QRectF block(left, top, run.usableWidth, bottom - top);
    const QList<QRectF> boxes = target.boxes();
    for (const QRectF& box : boxes) {
      EXPECT_TRUE(block.contains(box)) << describe(box) << " outside " << describe(block);
      for (const QRectF& other : boxes) {
        // Boxes placed by fractions of the width, each rounded on its own, may share a twip.
        const QRectF shared = box.intersected(other);
        if (shared.width() > 1 && shared.height() > 1 && !box.contains(other) &&
            !other.contains(box))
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
    return mark ? boxAt(QPointF(mark->x, mark->y)) : QRectF();
  }
  // The smallest box holding the point.
  QRectF boxAt(const QPointF& point) const {
    QRectF smallest;
    for (const QRectF& box : target.boxes()) {
      if (box.contains(point) &&
          (smallest.isNull() || box.width() * box.height() < smallest.width() * smallest.height()))
        smallest = box;
    }
    return smallest;
  }
  // The first mark of that text; a failure when there is none.
  Mark text(const QString& value) const {
    const std::optional<Mark> mark = target.findText(value);
    EXPECT_TRUE(mark) << "no text " << value.toStdString();
    return mark.value_or(Mark{});
  }
  double centreOf(const QString& text) const {
    const std::optional<Mark> mark = target.findText(text);
    EXPECT_TRUE(mark) << text.toStdString();
    return mark ? mark->x + mark->width / 2 : -1;
  }

  // A box as a reader takes it in: its frame and the texts that start in it (and in no box
  // inside it), top to bottom; a captioned box has its caption first.
  struct ReadBox {
    QRectF frame;
    QList<Mark> texts;
    QString caption() const { return texts.isEmpty() ? QString() : texts.first().text; }
    // The text under the caption, when there is one.
    std::optional<Mark> value() const {
      return texts.size() > 1 ? std::optional<Mark>(texts[1]) : std::nullopt;
    }
  };
  // Every box drawn, row by row from the top and left to right in a row.
  QList<ReadBox> boxesInReadingOrder() const {
    QList<ReadBox> read;
    for (const QRectF& box : target.boxes()) read.append({box, {}});
    std::sort(read.begin(), read.end(), [](const ReadBox& a, const ReadBox& b) {
      return a.frame.top() != b.frame.top() ? a.frame.top() < b.frame.top()
                                            : a.frame.left() < b.frame.left();
    });
    for (const Mark& text : target.texts()) {
      const QRectF frame = boxAt(QPointF(text.x, text.y));
      for (ReadBox& box : read) {
        if (box.frame == frame) box.texts.append(text);
      }
    }
    for (ReadBox& box : read) {
      std::stable_sort(box.texts.begin(), box.texts.end(),
                       [](const Mark& a, const Mark& b) { return a.y < b.y; });
    }
    return read;
  }
  QStringList captions(const QList<ReadBox>& boxes) const {
    QStringList all;
    for (const ReadBox& box : boxes) all.append(box.caption());
    return all;
  }

  // A text set against one side of its box keeps the box's inset from it; a centred one shares
  // the box's centre.
  void expectLeftIn(const Mark& text, const QRectF& box) const {
    EXPECT_NEAR(text.x, box.left() + run.margin, 0.01) << text.text.toStdString();
  }
  void expectRightIn(const Mark& text, const QRectF& box) const {
    EXPECT_NEAR(text.x + text.width, box.right() - run.margin, 0.01) << text.text.toStdString();
  }
  void expectCentredIn(const Mark& text, const QRectF& box) const {
    EXPECT_NEAR(text.x + text.width / 2, box.center().x(), 0.01) << text.text.toStdString();
  }

  // The block's boxes stand in `count` rows one under the other, each row across the usable
  // width and every box of a row as high as the row, so that the next row starts where it
  // ends.  Answers the rows' tops and the bottom of the last.
  QList<double> expectStackedRows(double left, qsizetype count) const {
    QList<double> edges = rowTops(left);
    EXPECT_EQ(edges.size(), count);
    for (const double top : edges) expectRowFillsTheWidth(left, top);
    double bottom = edges.isEmpty() ? 0 : edges.first();
    for (const QRectF& box : target.boxes()) {
      const qsizetype row = edges.indexOf(box.top());
      if (row < 0) continue;
      if (row + 1 < edges.size()) {
        EXPECT_EQ(box.bottom(), edges[row + 1]) << describe(box);
      } else {
        bottom = box.bottom();
      }
    }
    edges.append(bottom);
    return edges;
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
  void drawUpwardText(double, double, const QString&) override { refuse(refuseMarks_); }
  void drawLine(double, double, double, double) override { refuse(refuseMarks_); }
  void drawArc(double, double, double, double, double) override { refuse(refuseMarks_); }
  void drawPicture(const Picture&, double, double, double, double) override {
    refuse(refuseMarks_);
  }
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
