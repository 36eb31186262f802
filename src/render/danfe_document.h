#pragma once

#include "render/danfe_inputs.h"
#include "render/drawing_target.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace danfe {

struct RenderContext;

// What a paper run or a canvas page came to.  A block that failed has been reported by the
// error path under its routine and the run went on without it; a run that failed stopped
// there (no target, a printer that refused a page or the end of the job).
struct PrintResult {
  enum class Outcome { Printed, BlockFailed, RunFailed };
  Outcome outcome = Outcome::Printed;
  QString failedRoutine;  // the routine the error path named first; empty when printed
  int16_t pages = 0;      // the sheets counted "n/N": DANFE and continuation sheets
  bool packingList = false;

  bool printed() const { return outcome == Outcome::Printed; }
  // The job got to its end, whole or without a block: what the print status waits for.
  bool reachedEnd() const { return outcome != Outcome::RunFailed; }
};

// One DANFE built from its inputs, drawn alike on paper, into a PDF and on the preview canvas.
// Every call is a run of its own with its own context; the document keeps nothing between
// runs.  The page count takes the target in because the layout depends on the surface: the
// canvas draws with smaller corners, and a sheet lying sideways is laid out wider.
class DanfeDocument {
 public:
  enum class Surface { Paper, Canvas };

  explicit DanfeDocument(DanfeInputs inputs) : inputs_(std::move(inputs)) {}

  const DanfeInputs& inputs() const { return inputs_; }

  // The sheets ("n/N") of the document on a target of that size and surface, packing list
  // apart; nothing is drawn.  A paper target counts as it lies when asked.
  int16_t pageCount(const DrawingTarget& target, Surface surface) const;

  // Page n on the preview canvas: the canvas is cleared, then the page is drawn.
  PrintResult paintPage(int16_t page, DrawingTarget& canvas) const;

  // The paper job: the orientation, every page, the packing list when there is one, the end
  // of the job.
  PrintResult printAll(DrawingTarget& paper) const;

 private:
  PrintResult run(DrawingTarget& target, Surface surface,
                  const std::function<void(RenderContext&)>& draw) const;

  DanfeInputs inputs_;
};

}  // namespace danfe
