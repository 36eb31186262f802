#pragma once

#include "diagnostics/failure.h"
#include "render/danfe_inputs.h"
#include "render/drawing_target.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace danfe {

struct RenderContext;

// A failure met by work done beside other work, reported once all of it is done: the operator
// reads the failures in the order of the pages, not of the clock.
struct HeldFailure {
  Failure failure;
  QString routine;
};

// One share of a paper job drawn in parts at the same time, each part on a target of its own.
// The parts take consecutive runs of the sheets; a short job falls whole to the first part.
struct JobPart {
  int index = 0;  // from 0
  int count = 1;
};

// What a paper run or a canvas page came to.  A block that failed has been reported by the
// error path under its routine and the run went on without it; a run that failed stopped
// there (no target, a printer that refused a page or the end of the job).
struct PrintResult {
  enum class Outcome { Printed, BlockFailed, RunFailed };
  Outcome outcome = Outcome::Printed;
  QString failedRoutine;  // the routine the error path named first; empty when printed
  int16_t pages = 0;      // the sheets counted "n/N": DANFE and continuation sheets
  bool packingList = false;
  // A part of a job: the failures it met, held for the caller to report, and whether no sheet
  // fell to it (its output is then to be dropped).
  std::vector<HeldFailure> heldFailures;
  bool drewNothing = false;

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

  // A part of the paper job: its share of the sheets, numbered "n/N" as in the whole job, and
  // the packing list with the last part, then the end of its job.  Every part lays the whole
  // document out alike; the first holds the layout's failures, the others drop theirs.
  PrintResult printPart(DrawingTarget& paper, JobPart part) const;

  // How many of `available` parts the paper job is worth drawing in at once: each part must
  // get sheets enough to pay for starting it.  Told by the items alone, before anything is
  // laid out: a sheet holds 25 items at most.
  int partsWorthDrawing(int available) const;

 private:
  // How a run's failures go out: at once, or held in the result; a part after the first drops
  // those of the layout, which the first part met and holds too.
  enum class Failures { Reported, Held, HeldAfterLayout };

  PrintResult run(DrawingTarget& target, Surface surface,
                  const std::function<void(RenderContext&)>& draw,
                  Failures failures = Failures::Reported) const;

  DanfeInputs inputs_;
};

}  // namespace danfe
