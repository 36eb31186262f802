#pragma once

#include "invoice/printable_invoice.h"
#include "render/danfe_layout.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace danfe {

// How one print comes out, as the caller asks for it.
struct PrintOptions {
  Orientation orientation = Orientation::Portrait;
  bool orientationGiven = false;  // --paisagem or --retrato: an NF-e's tpImp yields to it
  bool printExitTime = false;     // the date and time of departure, when the invoice has none
  // --layout: nothing lets each input take its own (the national one for an NF-e's XML, the
  // settings file's for the ERP database).
  std::optional<DanfeLayout> layout;
};

// One print as the ERP asks for it: which invoice of which database, the ERP's version for the
// footer, and the options.  Every value a run needs travels in it; nothing is kept elsewhere.
struct PrintRequest {
  QString source;  // the ERP database: a file path or a server URI
  int32_t link = 0;
  QString erpVersion;
  PrintOptions options;
};

}  // namespace danfe
