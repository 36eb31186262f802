#pragma once

#include "diagnostics/error_path.h"
#include "render/cell_fit.h"
#include "render/danfe_document.h"
#include "render/danfe_inputs.h"
#include "render/drawing_target.h"
#include "render/page_plan.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace danfe {

inline constexpr int kProductColumns = 15;

// What one drawing run keeps while it goes: its target, the inputs it draws, the page being
// drawn, the metrics measured at its start, the plan and the running
// state of the products table.  Made for each run and passed down to every block; nothing of
// it outlives the run.
struct RenderContext {
  RenderContext(DrawingTarget& target, const DanfeInputs& inputs, bool onCanvas)
      : drawingTarget(&target), inputs(inputs), onCanvas(onCanvas) {}
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  DrawingTarget& target() const { return *drawingTarget; }
  const Invoice& invoice() const { return inputs.invoice; }
  const Emitter& emitter() const { return inputs.emitter; }

  // Not owned; the plan swaps a measuring target in while it composes a page unseen.
  DrawingTarget* drawingTarget;
  const DanfeInputs& inputs;
  bool onCanvas;            // the preview canvas: finer lines, smaller corners
  int16_t page = 1;         // page being drawn
  int16_t pageCount = 1;    // every sheet but the packing list
  int16_t margin = 90;      // corner radius and inset of every box
  int16_t lineWidth = 6;    // line width of every box, device pixels
  int32_t usableWidth = 0;  // ScaleWidth - 30
  int32_t lineHeight5 = 0;  // one text line at size 5
  int32_t lineHeight8 = 0;  // one text line at size 8
  bool printsPackingList = false;
  // The smallest size a text is shrunk to before it wraps.
  double smallestTextSize = kSmallestTextSize;
  PrintPlan plan;  // how the invoice spreads over its sheets
  // The item the products table is drawing, each cell as the lines it wraps into, and the left
  // edge of the table's text columns, where the breakdown lines align.
  std::array<QStringList, kProductColumns> productCells;
  int32_t productCellsItem = 0;  // the item whose cells those are (from 1), 0 before the first
  int32_t productColumnsLeft = 30;
  // The products table's columns for this document, in percent of the usable width (numbers
  // widened to their widest value); empty until the plan sets them.
  QList<double> productColumnWidths;
  // The national layout's items (index: item - 1), each cell as the lines it wraps into:
  // wrapped once by the plan, then drawn from here on every pass.
  struct WrappedItem {
    std::array<QStringList, kProductColumns> cells;
    // The first line of the description cell that holds the item's own information, printed
    // in a smaller type; the cell's size when it has none.
    qsizetype informationRow = 0;
  };
  std::vector<WrappedItem> wrappedItems;
  // A page composed unseen to measure where its blocks fall.
  bool measuring = false;
  // The routine of the first failure the run's blocks reported, empty while none did.
  QString firstFailedRoutine;
};

// Runs a routine of the drawing as guarded() does, and keeps the routine's name in the run
// when it is the first to fail, so that the run can say what failed.  A measuring pass keeps
// its failures to itself: the pass that draws the same page meets and reports them.
template <class Body>
bool guardedStep(RenderContext& run, const QString& routine, Body&& body) {
  const std::optional<Failure> failure = caughtFailure(std::forward<Body>(body));
  if (!failure) return true;
  if (run.measuring) return false;
  reportFailure(*failure, routine);
  if (run.firstFailedRoutine.isEmpty()) run.firstFailedRoutine = routine;
  return false;
}

}  // namespace danfe
