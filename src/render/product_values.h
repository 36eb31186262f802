#pragma once

#include "diagnostics/money.h"
#include "render/page_plan.h"

#include <QString>

#include <cstdint>
#include <utility>

namespace danfe {

struct InvoiceItem;

// How an item's values read in a products table, whichever layout draws it.

// "#,##0.00".
QString standardText(Money value);
// An NF-e's unit value as its XML writes it, with every significant decimal (at least two, the
// layout allows ten); an ERP item's with four decimals only when the unit value at two would not
// give back the line total.
QString unitValue(const InvoiceItem& item);
// An NF-e's quantity as its XML writes it, with four decimals (the most the layout allows) or
// every significant one beyond; an ERP item's in the layout's own way, `stored`.
QString quantityText(const InvoiceItem& item, QString (*stored)(double quantity));
// A whole rate prints without decimals (18, 0), any other with two (17,50).
QString ratePercent(Money rate);
// Origin digit and CST (or CSOSN); empty for a service under ISSQN alone, which has no ICMS.
QString taxSituationText(const InvoiceItem& item);
// An ICMS value, empty for such a service.
QString icmsText(const InvoiceItem& item, Money value);

// The rows [from, to) of item n (taking `rows` in all) that a page's table holds: all of them
// but where an item taller than a page runs over from the page before or on to the next.
std::pair<int32_t, int32_t> rowsOnPage(const ItemRange& items, int32_t n, int32_t rows);

}  // namespace danfe
