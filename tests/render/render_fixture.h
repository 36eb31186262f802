#pragma once

#include "render/render_values.h"
#include "support/recording_target.h"

#include <gtest/gtest.h>

namespace danfe::test {

// A recording target in force as objImpressora with the paper metrics (margin 90, lines of 6
// pixels) on an A4 sheet with 5 mm margins; the previous values come back afterwards.
class OnRecordingTarget : public ::testing::Test {
 protected:
  OnRecordingTarget() : saved_(renderValues()) {
    RenderValues& values = renderValues();
    values.objImpressora = &target;
    values.vTela = false;
    values.vMargem = 90;
    values.vEspessuraLinha = 6;
    values.vLarguraUtil = int32_t(target.scaleWidth()) - 30;
    target.setFontName(QStringLiteral("Arial"));
  }
  ~OnRecordingTarget() override { renderValues() = saved_; }

  // A box drawn by sImprimeBox at that place and size: its top and left edges are there.
  bool hasBox(double x, double y, double width, double height) const {
    const double r = renderValues().vMargem;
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

 private:
  RenderValues saved_;
};

}  // namespace danfe::test
