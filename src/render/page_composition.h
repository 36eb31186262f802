#pragma once

#include <cstdint>

namespace danfe {

struct RenderContext;

// Composes one page from the blocks, top to bottom, and its footer; a page beyond the DANFE
// pages is a continuation sheet.
void drawPage(RenderContext& run, int16_t page);

// The marks across a sheet of a note without fiscal value (test environment, cancelled).
void drawSheetMarks(RenderContext& run);

}  // namespace danfe
