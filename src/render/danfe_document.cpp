#include "render/danfe_document.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/value.h"
#include "render/lower_blocks.h"
#include "render/page_composition.h"
#include "render/page_plan.h"
#include "render/print_plan.h"
#include "render/render_context.h"

#include <algorithm>

namespace danfe {
namespace {

// Height of one empty line at the given size, measured by printing it.
int32_t measureLine(DrawingTarget& target, double points) {
  target.setFontSize(points);
  const double before = target.currentY();
  target.print(QString(), true);
  return toInt32(target.currentY() - before);
}

void setPageMetrics(RenderContext& run) {
  DrawingTarget& target = run.target();
  if (run.onCanvas) target.cls();
  run.margin = run.onCanvas ? 60 : 90;
  run.lineWidth = run.onCanvas ? 1 : 6;
  target.setFontName(QStringLiteral("Arial"));
  target.setFontBold(false);
  run.usableWidth = toInt32(target.scaleWidth() - 30);
  run.lineHeight5 = measureLine(target, 5);
  run.lineHeight8 = measureLine(target, 8);
}

// Measures and plans on the run's target, as every run starts.
void layOut(RenderContext& run) {
  setPageMetrics(run);
  planPrint(run);
}

// Draws the sheets first..last, the packing list when asked, and ends the job.
void printSheets(RenderContext& run, int16_t first, int16_t last, bool packingList) {
  DrawingTarget& target = run.target();
  for (run.page = first; run.page <= last; ++run.page) {
    drawPage(run, run.page);
    if (run.page < last) target.newPage();
  }
  if (packingList) {
    target.newPage();
    drawPackingList(run);
  }
  target.endDoc();
}

void printEveryPage(RenderContext& run) {
  printSheets(run, 1, run.pageCount, run.printsPackingList);
}

// A part is worth drawing beside the others only when each gets this many sheets at least:
// below that, starting a part costs more than its sheets.
constexpr int kSheetsPerPartAtLeast = 3;

struct SheetRange {
  int16_t first = 1;
  int16_t last = 0;  // before first: no sheet
};

SheetRange sheetsOfPart(int16_t pageCount, JobPart part) {
  if (pageCount < kSheetsPerPartAtLeast * part.count)
    return part.index == 0 ? SheetRange{1, pageCount} : SheetRange{};
  const auto boundary = [&](int index) {
    return static_cast<int16_t>(pageCount * index / part.count);
  };
  return {static_cast<int16_t>(boundary(part.index) + 1), boundary(part.index + 1)};
}

}  // namespace

int16_t DanfeDocument::pageCount(const DrawingTarget& target, Surface surface) const {
  MeasuringTarget measuring(target.scaleWidth(), target.scaleHeight());
  RenderContext run(measuring, inputs_, surface == Surface::Canvas);
  guardedStep(run, routine::kPrintDanfe, [&] { layOut(run); });
  return run.pageCount;
}

PrintResult DanfeDocument::paintPage(int16_t page, DrawingTarget& canvas) const {
  return run(canvas, Surface::Canvas, [page](RenderContext& run) {
    run.page = page;
    drawPage(run, page);
  });
}

PrintResult DanfeDocument::printAll(DrawingTarget& paper) const {
  return run(paper, Surface::Paper, printEveryPage);
}

PrintResult DanfeDocument::printPart(DrawingTarget& paper, JobPart part) const {
  bool drewNothing = false;
  PrintResult result = run(
      paper, Surface::Paper,
      [&](RenderContext& run) {
        const SheetRange sheets = sheetsOfPart(run.pageCount, part);
        drewNothing = sheets.last < sheets.first;
        if (drewNothing) return;
        const bool lastPart = sheets.last == run.pageCount;
        printSheets(run, sheets.first, sheets.last, lastPart && run.printsPackingList);
      },
      part.index == 0 ? Failures::Held : Failures::HeldAfterLayout);
  result.drewNothing = drewNothing;
  return result;
}

int DanfeDocument::partsWorthDrawing(int available) const {
  const int32_t fewestSheets = (inputs_.invoice.itens().Count() + kItensPorPagina - 1) /
                               kItensPorPagina;
  return std::clamp(fewestSheets / kSheetsPerPartAtLeast, 1, std::max(available, 1));
}

PrintResult DanfeDocument::run(DrawingTarget& target, Surface surface,
                               const std::function<void(RenderContext&)>& draw,
                               Failures failures) const {
  RenderContext context(target, inputs_, surface == Surface::Canvas);
  PrintResult result;
  if (failures != Failures::Reported) context.heldFailures = &result.heldFailures;
  std::optional<Failure> failure = caughtFailure([&] {
    if (surface == Surface::Paper) target.setOrientation(inputs_.orientation);
    layOut(context);
  });
  if (failures == Failures::HeldAfterLayout) {
    result.heldFailures.clear();
    context.firstFailedRoutine.clear();
  } else if (failure) {
    reportRunFailure(context, *failure, routine::kPrintDanfe);
  }
  if (!failure) {
    failure = caughtFailure([&] { draw(context); });
    if (failure) reportRunFailure(context, *failure, routine::kPrintDanfe);
  }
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
