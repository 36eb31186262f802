#include "render/danfe_document.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/value.h"
#include "render/lower_blocks.h"
#include "render/national_layout.h"
#include "render/page_composition.h"
#include "render/page_plan.h"
#include "render/print_plan.h"
#include "render/render_context.h"

namespace danfe {
namespace {

// Height of one empty line at the given size, measured by printing it.
int32_t measureLine(DrawingTarget& target, double points) {
  target.setFontSize(points);
  const double before = target.currentY();
  target.print(QString(), true);
  return toInt32(target.currentY() - before);
}

bool national(const RenderContext& run) { return run.inputs.layout == DanfeLayout::National; }

// The national layout is printed in the face its rules name, the ERP's in the one it was made
// for.
void setPageMetrics(RenderContext& run) {
  DrawingTarget& target = run.target();
  if (run.onCanvas) target.cls();
  run.margin = run.onCanvas ? 60 : 90;
  run.lineWidth = run.onCanvas ? 1 : 6;
  target.setFontName(national(run) ? QStringLiteral("Times New Roman") : QStringLiteral("Arial"));
  target.setFontBold(false);
  run.usableWidth = toInt32(target.scaleWidth() - 30);
  run.lineHeight5 = measureLine(target, 5);
  run.lineHeight8 = measureLine(target, 8);
}

// Measures and plans on the run's target, as every run starts.
void layOut(RenderContext& run) {
  setPageMetrics(run);
  if (national(run)) {
    planNationalPrint(run);
  } else {
    planPrint(run);
  }
}

void drawSheet(RenderContext& run, int16_t page) {
  if (national(run)) {
    drawNationalPage(run, page);
  } else {
    drawPage(run, page);
  }
}

// Draws every sheet, the packing list when there is one, and ends the job.
void printEveryPage(RenderContext& run) {
  DrawingTarget& target = run.target();
  for (run.page = 1; run.page <= run.pageCount; ++run.page) {
    drawSheet(run, run.page);
    if (run.page < run.pageCount) target.newPage();
  }
  if (run.printsPackingList) {
    target.newPage();
    drawPackingList(run);
  }
  target.endDoc();
}

}  // namespace

int16_t DanfeDocument::pageCount(const DrawingTarget& target, Surface surface) const {
  MeasuringTarget measuring(target.scaleWidth(), target.scaleHeight());
  measuring.shareMeasuresWith(target);
  RenderContext run(measuring, inputs_, surface == Surface::Canvas);
  guardedStep(run, routine::kPrintDanfe, [&] { layOut(run); });
  return run.pageCount;
}

PrintResult DanfeDocument::paintPage(int16_t page, DrawingTarget& canvas) const {
  return run(canvas, Surface::Canvas, [page](RenderContext& run) {
    run.page = page;
    drawSheet(run, page);
  });
}

PrintResult DanfeDocument::printAll(DrawingTarget& paper) const {
  return run(paper, Surface::Paper, printEveryPage);
}

PrintResult DanfeDocument::run(DrawingTarget& target, Surface surface,
                               const std::function<void(RenderContext&)>& draw) const {
  RenderContext context(target, inputs_, surface == Surface::Canvas);
  PrintResult result;
  std::optional<Failure> failure = caughtFailure([&] {
    if (surface == Surface::Paper)
      target.setOrientation(inputs_.orientation, national(context)
                                                     ? DrawingTarget::SidewaysFit::FullSize
                                                     : DrawingTarget::SidewaysFit::ShrunkUpright);
    layOut(context);
    draw(context);
  });
  if (failure) reportFailure(*failure, routine::kPrintDanfe);
  result.pages = context.pageCount;
  result.packingList = context.printsPackingList;
  if (failure) {
    result.outcome = PrintResult::Outcome::RunFailed;
    result.failedRoutine = routine::kPrintDanfe;
  } else if (!context.firstFailedRoutine.isEmpty()) {
    result.outcome = PrintResult::Outcome::BlockFailed;
    result.failedRoutine = context.firstFailedRoutine;
  }
  return result;
}

}  // namespace danfe
