#include "render/national_layout.h"

#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "render/drawing_primitives.h"
#include "render/lower_blocks.h"
#include "render/national_blocks.h"
#include "render/page_composition.h"
#include "render/print_plan.h"
#include "render/render_context.h"
#include "render/text_lines.h"

#include <algorithm>

namespace danfe {
namespace {

const QString kNationalPage = QStringLiteral("DanfeNacional.Folha");
using Kind = ContinuationPart::Kind;

// The additional data keep about a sixth of the first sheet at its foot, under the products;
// on a sheet lying sideways, where the blocks above leave less room, a tenth.
constexpr int32_t kDataBoxLines = 14;
constexpr int32_t kSidewaysDataBoxLines = 6;
constexpr double kInformationShare = 0.65;

int32_t dataLineHeight(RenderContext& run) {
  run.target().setFontSize(kNationalDataSize);
  return toInt32(run.target().lineHeight());
}

int32_t dataBoxHeight(RenderContext& run) {
  const int32_t lines = nationalSideways(run) ? kSidewaysDataBoxLines : kDataBoxLines;
  return dataLineHeight(run) * lines + run.margin * 2;
}

// Where the additional data block starts on the first sheet, and above it the ISSQN.
int32_t firstSheetDataTop(RenderContext& run) {
  return nationalSheetBottom(run) - dataBoxHeight(run) - nationalTitleHeight(run);
}

int32_t firstSheetProductsTop(RenderContext& run) {
  return kNationalTop + nationalReceiptHeight(run) + nationalHeaderHeight(run) +
         nationalMiddleHeight(run);
}

int32_t firstSheetProductsBottom(RenderContext& run) {
  return firstSheetDataTop(run) - nationalIssqnHeight(run);
}

int32_t laterSheetTop(RenderContext& run) { return kNationalTop + nationalHeaderHeight(run); }

// Rows of the table whose title starts at top and whose frame ends at bottom.
int32_t tableRows(RenderContext& run, int32_t top, int32_t bottom) {
  return nationalTableRows(run, bottom - top - nationalTitleHeight(run));
}

QString dataNote(RenderContext& run) { return continuationNote(run, Kind::AdditionalData); }

// The first sheet's box shows what it holds of the additional data; when they do not fit, its
// last line says on which sheet they continue.
QStringList firstSheetData(RenderContext& run) {
  QStringList lines = nationalDataLines(run);
  if (run.plan.additionalData.isEmpty()) return lines;
  lines = lines.first(lines.size() - run.plan.additionalData.size());
  lines << dataNote(run);
  return lines;
}

void drawFirstSheet(RenderContext& run) {
  const int32_t X = nationalLeft(run);
  int32_t y = drawNationalReceipt(run, X, kNationalTop);
  y = drawNationalHeader(run, X, y, 1);
  y = drawNationalRecipient(run, X, y);
  y = drawNationalBill(run, X, y);
  y = drawNationalTaxes(run, X, y);
  drawNationalCarrier(run, X, y);
  const int32_t bottom = firstSheetProductsBottom(run);
  drawNationalProducts(run, X, firstSheetProductsTop(run), bottom - kNationalGap, 1);
  const int32_t dataTop = drawNationalIssqn(run, X, bottom);
  const int32_t boxTop = drawNationalTitle(run, QStringLiteral("DADOS ADICIONAIS"), X, dataTop);
  drawNationalData(run, X, boxTop, nationalSheetBottom(run) - boxTop, firstSheetData(run),
                   QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), true);
}

// A sheet of the additional data that the first could not hold.
void drawDataSheet(RenderContext& run, int32_t top, const ContinuationPart& part) {
  const int32_t X = nationalLeft(run);
  const int32_t boxTop =
      drawNationalTitle(run, QStringLiteral("DADOS ADICIONAIS (CONTINUAÇÃO)"), X, top);
  drawNationalData(run, X, boxTop, nationalSheetBottom(run) - boxTop,
                   run.plan.additionalData.mid(part.first, part.count),
                   QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), false);
}

void drawLaterSheet(RenderContext& run, int16_t page) {
  const int32_t top = drawNationalHeader(run, nationalLeft(run), kNationalTop, page);
  if (page <= danfePages(run)) {
    drawNationalProducts(run, nationalLeft(run), top, nationalSheetBottom(run), page);
    return;
  }
  const qsizetype index = page - danfePages(run) - 1;
  if (index < 0 || index >= run.plan.sheets.size()) return;
  for (const ContinuationPart& part : run.plan.sheets.at(index)) drawDataSheet(run, top, part);
}

// The lines of additional data beyond the first sheet's box, a sheet of them at a time.
QList<ContinuationSheet> dataSheets(RenderContext& run, const QStringList& rest) {
  const int32_t top = laterSheetTop(run) + nationalTitleHeight(run);
  const int32_t perSheet = std::max(1, nationalDataRows(run, nationalSheetBottom(run) - top));
  QList<ContinuationSheet> sheets;
  for (int32_t first = 0; first < rest.size(); first += perSheet)
    sheets << ContinuationSheet{
        {Kind::AdditionalData, first, std::min<int32_t>(perSheet, int32_t(rest.size()) - first)}};
  return sheets;
}

// Composes the first sheet unseen, so that the boxes say what of their texts continues in the
// additional data before those are laid out.
void noteContinuedTexts(RenderContext& run) {
  const MeasuringPass pass(run);
  drawFirstSheet(run);
  for (int16_t page = 2; page <= danfePages(run); ++page) drawLaterSheet(run, page);
}

}  // namespace

void planNationalPrint(RenderContext& run) {
  run.usableWidth = nationalBlocksWidth(run);
  run.smallestTextSize = kNationalSmallestSize;
  run.plan = PrintPlan{};
  PrintPlan& plan = run.plan;
  const QList<int32_t> rows = wrapNationalItems(run);
  bool breakdown = false;
  for (const InvoiceItem& item : run.invoice().items)
    breakdown = breakdown || breakdownRowsOfItem(run, item) > 0;
  // The colour/size, serial and carpet lines of the ERP's items follow in the packing list.
  plan.breakdownInTable = false;
  run.printsPackingList = run.inputs.packingListAllowed && breakdown;
  const int32_t firstRows =
      tableRows(run, firstSheetProductsTop(run), firstSheetProductsBottom(run) - kNationalGap);
  const int32_t laterRows = tableRows(run, laterSheetTop(run), nationalSheetBottom(run));
  plan.itemPages = itemPagesByRows(rows, firstRows, laterRows);
  run.pageCount = toInt16(plan.itemPages.size());
  noteContinuedTexts(run);
  const QStringList lines = nationalDataLines(run);
  const int32_t boxRows = nationalDataRows(run, dataBoxHeight(run));
  if (lines.size() > boxRows) {
    // The box's last line says where the rest continues.
    plan.additionalData = lines.mid(boxRows - 1);
    plan.sheets = dataSheets(run, plan.additionalData);
  }
  run.pageCount = toInt16(plan.itemPages.size() + plan.sheets.size());
  run.target().setFontSize(8);
  run.target().setFontBold(false);
}

void drawNationalPage(RenderContext& run, int16_t page) {
  guardedStep(run, kNationalPage, [&] {
    drawSheetMarks(run);
    if (page == 1) return drawFirstSheet(run);
    drawLaterSheet(run, page);
  });
}

void drawNationalData(RenderContext& run, int32_t X, int32_t y, int32_t height,
                      const QStringList& lines, const QString& caption, bool reserved) {
  const int32_t width = reserved ? toInt32(run.usableWidth * kInformationShare) : run.usableWidth;
  if (reserved)
    drawCaptionBox(run, X + width, y, run.usableWidth - width, height,
                   QStringLiteral("RESERVADO AO FISCO"));
  drawCaptionBox(run, X, y, width, height, caption);
  // The lines start under the caption, where the box left the cursor.
  DrawingTarget& target = run.target();
  const double top = target.currentY();
  target.setFontSize(kNationalDataSize);
  target.setFontBold(false);
  target.setCurrentY(top);
  for (const QString& line : lines) {
    target.setCurrentX(X + run.margin);
    target.print(line, true);
  }
}

QStringList nationalDataLines(RenderContext& run) {
  run.target().setFontSize(kNationalDataSize);
  run.target().setFontBold(false);
  const int32_t width = toInt32(run.usableWidth * kInformationShare) - 2 * run.margin;
  QString text = additionalDataText(run);
  const QString protocol = securityPaperProtocol(run);
  if (!protocol.isEmpty()) text.prepend(protocol + QStringLiteral("\r\n"));
  QStringList lines = wrappedLines(run, text + QLatin1Char(' '), width);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

int32_t nationalDataRows(RenderContext& run, int32_t height) {
  run.target().setFontSize(6);
  const auto caption = toInt32(run.target().lineHeight());
  return std::max(1, (height - run.margin * 2 - caption) / dataLineHeight(run));
}

}  // namespace danfe
