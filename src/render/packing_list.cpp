#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "render/drawing_primitives.h"
#include "render/lower_blocks.h"
#include "render/page_composition.h"
#include "render/render_context.h"
#include "render/size_colour_texts.h"
#include "render/text_lines.h"

namespace danfe {
namespace {

constexpr int32_t kCodeColumn = 0;
constexpr int32_t kDescriptionColumn = 2160;
constexpr int32_t kQuantityColumn = 7200;
constexpr int32_t kBreakdownQuantityEnd = 1980;

bool goesOnPackingList(const InvoiceItem& item) {
  return item.usesSizeColour || item.usesSerialNumbers || item.isCarpet || item.asksSerialNumbers;
}

// The list has no page of its own: what does not fit goes on to a new sheet rather than off
// the bottom of this one.
void newSheetUnlessItFits(RenderContext& run, int32_t lines) {
  DrawingTarget& target = run.target();
  if (target.currentY() + lines * target.lineHeight() <= target.scaleHeight()) return;
  target.newPage();
  drawSheetMarks(run);
}

void printAtPosition(RenderContext& run, const QString& text, int32_t x, bool lineBreak) {
  DrawingTarget& target = run.target();
  target.setCurrentX(x);
  target.print(text, lineBreak);
}

// The captions and the item's line; a description wider than its column goes on over the
// following lines, under itself.
void printItemHeading(RenderContext& run, const InvoiceItem& item) {
  constexpr int32_t width = kQuantityColumn - kDescriptionColumn;
  skipLines(run, 2);
  const QStringList description = cellLines(run, item.description, width);
  newSheetUnlessItFits(run, toInt32(1 + description.size()));
  printAtPosition(run, QStringLiteral("Código"), kCodeColumn, false);
  printAtPosition(run, QStringLiteral("Descrição"), kDescriptionColumn, false);
  printAtPosition(run, QStringLiteral("Quantidade"), kQuantityColumn, true);
  printAtPosition(run, item.code, kCodeColumn, false);
  printLeft(run, description.first(), kDescriptionColumn, false, width);
  printAtPosition(run, formatQuantity(item.quantity), kQuantityColumn, true);
  for (const QString& line : description.mid(1))
    printLeft(run, line, kDescriptionColumn, true, width);
}

// The size/colour line is left open, as the next such line or item ends it; a text wider than the
// sheet goes on over the following lines.
void printSizeColour(RenderContext& run, const SizeColourLine& breakdown) {
  const int32_t width = run.usableWidth - kDescriptionColumn;
  const QStringList lines = cellLines(run, sizeColourText(breakdown), width);
  skipLines(run, 1);
  newSheetUnlessItFits(run, toInt32(lines.size()));
  printRight(run, plainQuantityText(breakdown.quantity), kBreakdownQuantityEnd, false,
             kDescriptionColumn);
  printLeft(run, lines.first(), kDescriptionColumn, false, width);
  for (const QString& line : lines.mid(1)) {
    skipLines(run, 1);
    printLeft(run, line, kDescriptionColumn, false, width);
  }
}

void printList(RenderContext& run, const QString& accumulated) {
  const QString text = accumulated + QLatin1Char(' ');
  const int32_t width = run.usableWidth - kDescriptionColumn;
  newSheetUnlessItFits(run, countWrappedLines(run, text, width, true, false));
  printWrapped(run, text, kDescriptionColumn, kDescriptionColumn, width, true, false, 0);
}

void printPackingListItem(RenderContext& run, const InvoiceItem& item) {
  printItemHeading(run, item);
  QString accumulated;
  for (const SizeColourLine& breakdown : item.sizeColourLines) {
    if (item.usesSizeColour) {
      printSizeColour(run, breakdown);
    } else if (item.usesSerialNumbers || item.asksSerialNumbers) {
      appendSerialNumbers(accumulated, breakdown);
    } else {
      appendCarpetSizes(accumulated, breakdown);
    }
  }
  if (!item.usesSizeColour && !accumulated.isEmpty()) printList(run, accumulated);
}

}  // namespace

void drawPackingList(RenderContext& run) {
  guardedStep(run, routine::kDrawPackingList, [&] {
    const Invoice& invoice = run.invoice();
    DrawingTarget& target = run.target();
    drawSheetMarks(run);
    target.setFontItalic(false);
    target.setFontSize(12);
    target.setFontBold(true);
    target.print(QStringLiteral("Romaneio da NFe No. ") + QString::number(invoice.number), true);
    target.print(QStringLiteral("Para: ") + invoice.recipient.name, true);
    target.setFontSize(10);
    target.setFontBold(false);
    for (const InvoiceItem& item : invoice.items) {
      if (goesOnPackingList(item)) printPackingListItem(run, item);
    }
  });
}

}  // namespace danfe
