#pragma once

#include "render/drawing_target.h"
#include "render/page_plan.h"

#include <QString>

#include <cstdint>

namespace danfe {

struct RenderContext;

// Draws nothing: a page is composed on it to learn where its blocks fall before the first
// real mark, and a document is laid out on it to count its pages.
class MeasuringTarget final : public DrawingTarget {
 public:
  MeasuringTarget(double width, double height) : width_(width), height_(height) {
    setFontName(QStringLiteral("Arial"));
  }
  double scaleWidth() const override { return width_; }
  double scaleHeight() const override { return height_; }

 protected:
  void drawText(double, double, const QString&) override {}
  void drawUpwardText(double, double, const QString&) override {}
  void drawLine(double, double, double, double) override {}
  void drawArc(double, double, double, double, double) override {}
  void drawPicture(const Picture&, double, double, double, double) override {}
  void drawFilledRect(double, double, double, double) override {}

 private:
  double width_;
  double height_;
};

// Puts a measuring target in the run's place for as long as it lives, and the real one back
// even when the measured page fails outright.
class MeasuringPass {
 public:
  explicit MeasuringPass(RenderContext& run);
  ~MeasuringPass();
  MeasuringPass(const MeasuringPass&) = delete;
  MeasuringPass& operator=(const MeasuringPass&) = delete;

 private:
  RenderContext& run_;
  DrawingTarget* real_;
  MeasuringTarget measuring_;
};

// Items in page order, given the table rows each takes and the rows of the first page's table
// and of each later one.  An item's rows stay together, on the next page when they do not fit
// on this one; an item taller than a page starts on a page of its own and runs on over as many
// as it needs.
QList<ItemRange> itemPagesByRows(const QList<int32_t>& rows, int32_t firstPageRows,
                                 int32_t laterPageRows);

// Works out the plan of the run's invoice on its target, once the page metrics are set:
// the items of every DANFE page (a row for each line a wrapped cell takes), whether the
// colour/size lines go to a packing list, and the continuation sheets that take the
// installments and additional data the DANFE pages cannot hold.  Sets the run's page count to
// every sheet.
void planPrint(RenderContext& run);

// DANFE pages of the run: the sheets with the items and the invoice's blocks.
int16_t danfePages(RenderContext& run);

// The items of a DANFE page.
ItemRange itemsOfPage(RenderContext& run, int16_t page);

// The sheet (from 1, counted with the DANFE pages) where a kind of continuation starts, 0 when
// nothing of that kind continues.
int16_t continuationSheetOf(RenderContext& run, ContinuationPart::Kind kind);

// "Continua na folha n/N." for what continues on a continuation sheet.
QString continuationNote(RenderContext& run, ContinuationPart::Kind kind);

// Draws continuation sheet page (above danfePages): its header, then what it continues;
// answers the top of the footer's block, as the last block of a page does.
int32_t drawContinuationSheet(RenderContext& run, int32_t X, int16_t page);

// Lowest bottom a block may reach and still leave the footer its line on the sheet.
int32_t lowestBottomAboveFooter(RenderContext& run);

}  // namespace danfe
