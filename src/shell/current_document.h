#pragma once

#include "render/danfe_document.h"

#include <optional>

namespace danfe {

// The DANFE of the invoice the program was started for, from a fresh load of the invoice and
// its emitter, with the operator's entries as last written back.  Empty when the load failed,
// which the loader has reported.
std::optional<DanfeDocument> loadCurrentDocument();

}  // namespace danfe
