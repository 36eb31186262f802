#pragma once

#include <cstdint>

namespace danfe {

struct RenderContext;

// The DANFE as the national rules draw it ("Manual de Orientação do Contribuinte"): the same
// target, primitives and page plan as the ERP's layout, its own blocks and order.  The first
// sheet carries every block, the totals included; later sheets carry the header (barcode and
// key) and the products that continue, then what the additional data box could not hold.

// Works out the sheets of the run's invoice, as planPrint does for the ERP's layout.
void planNationalPrint(RenderContext& run);

// Draws sheet n (from 1) of the national layout.
void drawNationalPage(RenderContext& run, int16_t page);

}  // namespace danfe
