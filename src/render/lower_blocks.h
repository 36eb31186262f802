#pragma once

#include "diagnostics/money.h"

#include <QStringList>

#include <cstdint>

namespace danfe {

struct RenderContext;

struct InvoiceItem;
class Invoice;

// The blocks below the invoice block, and the packing list.  Each takes the left edge X and the
// top y, draws on the run's target and returns the top of the next block (0 after a failure it
// reported).  Those with a title line leave y at the top of their first box row.

// The products table of the page; X comes back moved right by 15.
int32_t drawProductsBlock(RenderContext& run, int32_t& X, int32_t& y, int16_t page);
// The products table's columns for the run's invoice: each number column as wide as its widest
// value needs, the width taken from the description.
void planProductColumns(RenderContext& run);
// Rows the item takes in the products table: one, or as many as its widest wrapped cell.
int16_t rowsOfItem(RenderContext& run, const InvoiceItem& item);
// Rows its colour/size, serial-number or carpet lines take under it, each wrapped to its room.
int16_t breakdownRowsOfItem(RenderContext& run, const InvoiceItem& item);
// One caption of the products table (column i, 0 to 14) with its left divider when asked for,
// for the frame at y of height h; X is the column origin.
void drawProductsHeader(RenderContext& run, int16_t i, bool divider, int32_t X, int32_t y,
                        int32_t h);
// Cell i of the item being drawn, in the row whose top is y.
void drawProductLine(RenderContext& run, int16_t i, int32_t X, int32_t y);
// The colour/size, serial-number or carpet lines under item i (from 1) of the invoice.
void drawProductBreakdown(RenderContext& run, int16_t i);
// What the invoice's service lines are worth before discounts.
Money servicesTotal(const Invoice& invoice);
int32_t drawIssqnBlock(RenderContext& run, int32_t X, int32_t& y, bool blank);
// The goods alone: the invoice total without what was charged on top of them and without the
// services.
Money goodsTotal(const Invoice& invoice);
int32_t drawTaxBlock(RenderContext& run, int32_t X, int32_t& y, bool blank);
int32_t drawCarrierBlock(RenderContext& run, int32_t X, int32_t& y, bool blank);
int32_t drawAdditionalDataBlock(RenderContext& run, int32_t X, int32_t& y, bool blank,
                                int16_t page);
// The additional data as the notes print them: the contingency and cancellation notices first
// (they say what the sheet is worth), then the invoice's text, then the rests of the boxes that
// could not hold their texts.
QString additionalDataText(RenderContext& run);
// The lines of the last page's additional data that its box, with its top there, cannot hold.
QStringList continuedAdditionalData(RenderContext& run, int32_t top);

// The packing list by colour and size, from the top of a fresh sheet.
void drawPackingList(RenderContext& run);

}  // namespace danfe
