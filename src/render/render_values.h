#pragma once

#include "render/drawing_target.h"
#include "render/page_plan.h"

#include <QString>

#include <cstdint>

namespace danfe {

// What the document run shares with every block: the target of the current run and the page
// metrics.  Set at the start of each run; read by the primitives and the blocks.
struct RenderValues {
  DrawingTarget* objImpressora = nullptr;  // not owned
  bool vTela = false;                      // the run draws on the preview canvas
  int16_t vPagina = 1;                     // page being drawn (also the page the preview shows)
  int16_t vTotalPaginas = 1;               // every sheet but the packing list
  int16_t vMargem = 90;                    // corner radius and inset of every box
  int16_t vEspessuraLinha = 6;             // line width of every box, device pixels
  int32_t vLarguraUtil = 0;                // usable width: ScaleWidth - 30
  QString sTextoQuebra;                    // the word-wrap buffer
  PrintPlan plan;                          // how the invoice spreads over its sheets
};

RenderValues& renderValues();

// The target of the current run; failure 91 when no run has set one.
DrawingTarget& objImpressora();

}  // namespace danfe
