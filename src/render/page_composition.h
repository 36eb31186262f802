#pragma once

#include <cstdint>

namespace danfe {

struct RenderContext;

// Composes one page from the blocks, top to bottom, and its footer; a page beyond the DANFE
// pages is a continuation sheet.
void drawPage(RenderContext& run, int16_t vPagina);

}  // namespace danfe
