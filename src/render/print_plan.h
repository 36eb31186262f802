#pragma once

#include "render/page_plan.h"

#include <QString>

#include <cstdint>

namespace danfe {

// Works out the plan of the loaded invoice on objImpressora(), once the page metrics are set:
// the items of every DANFE page (a row for each line a wrapped cell takes), whether the
// colour/size lines go to a packing list, and the continuation sheets that take the
// installments and additional data the DANFE pages cannot hold.  Sets vTotalPaginas to every
// sheet.
void planPrint();

// The plan of the current run.
PrintPlan& printPlan();

// DANFE pages of the run: the sheets with the items and the invoice's blocks.
int16_t danfePages();

// The items of a DANFE page.
ItemRange itemsOfPage(int16_t vPagina);

// The sheet (from 1, counted with the DANFE pages) where a kind of continuation starts, 0 when
// nothing of that kind continues.
int16_t continuationSheetOf(ContinuationPart::Kind kind);

// "Continua na folha n/N." for what continues on a continuation sheet.
QString continuationNote(ContinuationPart::Kind kind);

// Draws continuation sheet vPagina (above danfePages()): its header, then what it continues;
// answers the top of the footer's block, as the last block of a page does.
int32_t sImprimeFolhaDeContinuacao(int32_t X, int16_t vPagina);

// Lowest bottom a block may reach and still leave the footer its line on the sheet.
int32_t lowestBottomAboveFooter();

}  // namespace danfe
