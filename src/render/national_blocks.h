#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace danfe {

struct RenderContext;

// The blocks of the national layout.  Each draws from the left edge X and the top y and
// answers the top of the next block; heights that the plan must know before drawing are
// answered by the *Height functions, which the drawing uses too.

// The form's margin from the sheet's left and top edges.
inline constexpr int32_t kNationalEdge = 15;
inline constexpr int32_t kNationalTop = kNationalEdge;
// Room between one block and the title of the next.
inline constexpr int32_t kNationalGap = 45;
// Sizes: the data a box shows, a block's title, the products table and additional data.
inline constexpr double kNationalValueSize = 8;
inline constexpr double kNationalTitleSize = 7;
inline constexpr double kNationalTableSize = 6;
inline constexpr double kNationalDataSize = 7;

// Where the form lies.  Upright, the receipt stub runs across the top of the first sheet.  On a
// sheet lying sideways it stands along the left edge of the first, the blocks of every sheet
// take the width beside it, and their rows are as low as the rules draw them (0.64 cm), so that
// the products keep room under them.
bool nationalSideways(RenderContext& run);
// The left edge of the blocks.
int32_t nationalLeft(RenderContext& run);
// The width the blocks share: the sheet's, less the stub's strip when it stands at the side.
int32_t nationalBlocksWidth(RenderContext& run);
int32_t nationalRowHeight(RenderContext& run);
// The lowest line of every block.
int32_t nationalSheetBottom(RenderContext& run);
// The smallest size a text of this layout is printed in: the rules' minimum for the contents
// of a box (captions of the products table may be smaller).  A longer text wraps instead.
inline constexpr double kNationalSmallestSize = 6;

// The title of a block in bold capitals; answers the top of the line below it.
int32_t drawNationalTitle(RenderContext& run, const QString& title, int32_t X, int32_t y);
int32_t nationalTitleHeight(RenderContext& run);

// The receipt stub: across the top, answering the top of the header; or standing along the left
// edge, answering y as it was.
int32_t drawNationalReceipt(RenderContext& run, int32_t X, int32_t y);
int32_t nationalReceiptHeight(RenderContext& run);
int32_t drawNationalHeader(RenderContext& run, int32_t X, int32_t y, int16_t page);
int32_t nationalHeaderHeight(RenderContext& run);
// On security paper the header gives the protocol's box to the note's data; a note authorized
// since has its protocol, labelled, open the additional data.  Empty for any other note.
QString securityPaperProtocol(RenderContext& run);
int32_t drawNationalRecipient(RenderContext& run, int32_t X, int32_t y);
// The bill and its installments; nothing (and no height) when the note has neither.
int32_t drawNationalBill(RenderContext& run, int32_t X, int32_t y);
int32_t nationalBillHeight(RenderContext& run);
int32_t drawNationalTaxes(RenderContext& run, int32_t X, int32_t y);
int32_t drawNationalCarrier(RenderContext& run, int32_t X, int32_t y);
// The blocks between the header and the products, on the first sheet.
int32_t nationalMiddleHeight(RenderContext& run);
int32_t drawNationalIssqn(RenderContext& run, int32_t X, int32_t y);
int32_t nationalIssqnHeight(RenderContext& run);

// The products table of a sheet, its frame from y down to bottom.
int32_t drawNationalProducts(RenderContext& run, int32_t X, int32_t y, int32_t bottom,
                             int16_t page);
// Wraps every item's cells into the run's wrappedItems and answers the rows each item
// takes in the table, one for each line its widest cell wraps into.
QList<int32_t> wrapNationalItems(RenderContext& run);
// Item rows a table framed over that height holds.
int32_t nationalTableRows(RenderContext& run, int32_t height);

// The additional data box: its lines from `first`, as many as the box of that height holds;
// the reserved box beside it when asked for.
void drawNationalData(RenderContext& run, int32_t X, int32_t y, int32_t height,
                      const QStringList& lines, const QString& caption, bool reserved);
// The additional data wrapped to the box's width, in the box's size.
QStringList nationalDataLines(RenderContext& run);
// Lines of additional data a box of that height holds.
int32_t nationalDataRows(RenderContext& run, int32_t height);

}  // namespace danfe
