#pragma once

#include "diagnostics/failure.h"
#include "render/render_context.h"
#include "support/recording_target.h"

#include <gtest/gtest.h>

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
