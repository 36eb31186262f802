#pragma once

#include <QList>
#include <QStringList>

#include <cstdint>

namespace danfe {

// Rows of the products table on one DANFE page.
inline constexpr int32_t kItemsPerPage = 25;

// First and last item (from 1) of one DANFE page; first > last on a page without items.  An
// item taller than a page runs over pages: the page shows its first item from row
// firstItemFromRow (0 when the item starts here) and its last item up to, not including, row
// lastItemToRow (-1 when the item ends here).
struct ItemRange {
  int32_t first = 1;
  int32_t last = 0;
  int32_t firstItemFromRow = 0;
  int32_t lastItemToRow = -1;
};

// A run of what the DANFE pages could not hold, continued on a continuation sheet: installments
// (indexes from 1) or lines of the additional data (indexes from 0).
struct ContinuationPart {
  enum class Kind { Installments, AdditionalData };
  Kind kind = Kind::Installments;
  int32_t first = 0;
  int32_t count = 0;
};
using ContinuationSheet = QList<ContinuationPart>;

// How the invoice spreads over its sheets, worked out before the first mark so that every sheet
// can say "n/N".  The empty plan (before a run plans) means 25 items a page and nothing to
// continue.
struct PrintPlan {
  QList<ItemRange> itemPages;       // one per DANFE page
  bool breakdownInTable = true;     // the items and their breakdown lines fit one page's rows
  QStringList additionalData;       // lines of additional data the last DANFE page cannot hold
  int32_t additionalDataTop = -1;   // top of the additional data box row of the page last drawn
  QList<ContinuationSheet> sheets;  // after the last DANFE page
  // The rests of the texts their cells could not hold, each naming its cell: they close the
  // additional data.
  QStringList continuedTexts;
};

}  // namespace danfe
