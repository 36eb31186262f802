#include "render/print_plan.h"

#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "render/box_rows.h"
#include "render/drawing_primitives.h"
#include "render/lower_blocks.h"
#include "render/page_composition.h"
#include "render/render_context.h"
#include "render/top_blocks.h"

#include <cmath>

namespace danfe {
namespace {

constexpr int32_t kSheetTop = 15;
constexpr int32_t kHeaderHeight = 2610;  // what the header block takes, to its next block
constexpr int32_t kBlockGap = 90;
using Kind = ContinuationPart::Kind;

double lineHeightAt(RenderContext& run, double points) {
  DrawingTarget& target = run.target();
  target.setFontSize(points);
  return target.lineHeight();
}

// The DANFE pages.  The colour/size, serial and carpet lines stay in the table only when the
// items and those lines fit one page together; otherwise the packing list follows the DANFE,
// when the run prints one, as it always has for an invoice of more than a page.
void planItemPages(RenderContext& run, PrintPlan& plan) {
  const Invoice& invoice = run.invoice();
  planProductColumns(run);
  QList<int32_t> rows;
  int32_t allRows = 0;
  for (const InvoiceItem& item : invoice.items) {
    rows << rowsOfItem(run, item);
    allRows += rows.last() + breakdownRowsOfItem(run, item);
  }
  plan.breakdownInTable = allRows <= kItemsPerPage;
  run.printsPackingList = run.inputs.packingListAllowed && !plan.breakdownInTable;
  plan.itemPages = itemPagesByRows(rows, kItemsPerPage, kItemsPerPage);
}

// Every installment, in its box or on a continuation sheet, says what of its number its place
// cannot hold before the additional data are measured; the other boxes say it while the last
// page is measured, as every page shows them.
void noteInstallmentNumbers(RenderContext& run) {
  const MeasuringPass pass(run);
  noteLongInstallmentNumbers(run);
}

// Where the additional data's box row starts on the last DANFE page.
int32_t measureAdditionalDataTop(RenderContext& run, int16_t lastPage) {
  const MeasuringPass pass(run);
  run.plan.additionalDataTop = -1;
  drawPage(run, lastPage);
  return run.plan.additionalDataTop;
}

// Heights on a continuation sheet: a part's title, the fixed part of its box and one unit
// (a row of three installments, a line of text).
struct PartMetrics {
  int32_t title;
  int32_t boxBase;
  int32_t unit;
  int32_t perUnit;
};

PartMetrics metricsOf(RenderContext& run, Kind kind) {
  const int32_t title = toInt32(lineHeightAt(run, 7));
  const int32_t margin = run.margin;
  const int32_t lineHeight8 = run.lineHeight8;
  if (kind == Kind::Installments) return {title, margin, lineHeight8, 3};
  return {title, margin + toInt32(lineHeightAt(run, 6)), lineHeight8, 1};
}

// Lays the parts out sheet after sheet below the header, as drawContinuationSheet draws them.
QList<ContinuationSheet> layOutSheets(RenderContext& run, QList<ContinuationPart> pending) {
  const int32_t top = kSheetTop + kHeaderHeight;
  const int32_t lowest = lowestBottomAboveFooter(run);
  QList<ContinuationSheet> sheets;
  ContinuationSheet sheet;
  int32_t y = top;
  for (ContinuationPart& part : pending) {
    const PartMetrics m = metricsOf(run, part.kind);
    while (part.count > 0) {
      int32_t units = (lowest - y - m.title - m.boxBase) / m.unit * m.perUnit;
      if (units <= 0 && !sheet.isEmpty()) {
        sheets << sheet;
        sheet.clear();
        y = top;
        continue;
      }
      units = std::max(units, m.perUnit);
      const int32_t taken = std::min(units, part.count);
      sheet << ContinuationPart{part.kind, part.first, taken};
      y += m.title + m.boxBase + m.unit * ((taken + m.perUnit - 1) / m.perUnit) + kBlockGap;
      part.first += taken;
      part.count -= taken;
    }
  }
  if (!sheet.isEmpty()) sheets << sheet;
  return sheets;
}

QList<ContinuationPart> pendingParts(RenderContext& run, const PrintPlan& plan) {
  const Invoice& invoice = run.invoice();
  QList<ContinuationPart> pending;
  const int32_t installments = invoice.soldOnCredit() ? invoice.installments.size() : 0;
  const int32_t inBox = installmentsInBox(installments);
  if (inBox < installments)
    pending << ContinuationPart{Kind::Installments, inBox + 1, installments - inBox};
  if (!plan.additionalData.isEmpty()) {
    pending << ContinuationPart{Kind::AdditionalData, 0, int32_t(plan.additionalData.size())};
  }
  return pending;
}

int32_t drawPart(RenderContext& run, int32_t X, int32_t y, const ContinuationPart& part) {
  if (part.kind == Kind::Installments) {
    const int32_t top = toInt32(printTitle(run, QStringLiteral("DUPLICATAS (CONTINUAÇÃO)"), X, y));
    return top + drawInstallmentGrid(run, X, top, part.first, part.count, QString()) + kBlockGap;
  }
  const int32_t top =
      toInt32(printTitle(run, QStringLiteral("DADOS ADICIONAIS (CONTINUAÇÃO)"), X, y));
  const PartMetrics m = metricsOf(run, part.kind);
  const int32_t height = m.boxBase + m.unit * part.count;
  drawCaptionBox(run, X, top, widthFraction(run, 0.5), height,
                 QStringLiteral("Informações Complementares"));
  DrawingTarget& target = run.target();
  target.setFontSize(8);
  target.setFontBold(false);
  for (const QString& line : run.plan.additionalData.mid(part.first, part.count)) {
    target.setCurrentX(X + run.margin);
    target.print(line, true);
  }
  return top + height + kBlockGap;
}

}  // namespace

MeasuringPass::MeasuringPass(RenderContext& run)
    : run_(run), real_(run.drawingTarget), measuring_(real_->scaleWidth(), real_->scaleHeight()) {
  measuring_.shareMeasuresWith(*real_);
  measuring_.setFontName(real_->fontName());
  run_.drawingTarget = &measuring_;
  run_.measuring = true;
}

MeasuringPass::~MeasuringPass() {
  run_.drawingTarget = real_;
  run_.measuring = false;
}

QList<ItemRange> itemPagesByRows(const QList<int32_t>& rows, int32_t firstPageRows,
                                 int32_t laterPageRows) {
  QList<ItemRange> pages;
  ItemRange page;
  int32_t used = 0;
  const auto room = [&] { return pages.isEmpty() ? firstPageRows : laterPageRows; };
  const auto turnPage = [&](int32_t n, int32_t fromRow) {
    pages << page;
    page = {n, n - 1, fromRow};
    used = 0;
  };
  for (int32_t n = 1; n <= rows.size(); ++n) {
    const int32_t itemRows = rows.at(n - 1);
    if (used > 0 && used + itemRows > room()) turnPage(n, 0);
    page.last = n;
    int32_t from = 0;
    while (itemRows - from > room() - used) {
      from += room() - used;
      page.lastItemToRow = from;
      turnPage(n, from);
      page.last = n;
    }
    used += itemRows - from;
  }
  pages << page;
  return pages;
}

void planPrint(RenderContext& run) {
  run.plan = PrintPlan{};
  PrintPlan& plan = run.plan;
  planItemPages(run, plan);
  run.pageCount = toInt16(plan.itemPages.size());
  noteInstallmentNumbers(run);
  const int32_t top = measureAdditionalDataTop(run, run.pageCount);
  if (top > 0) plan.additionalData = continuedAdditionalData(run, top);
  plan.sheets = layOutSheets(run, pendingParts(run, plan));
  run.pageCount = toInt16(plan.itemPages.size() + plan.sheets.size());
  run.target().setFontSize(8);
  run.target().setFontBold(false);
}

int16_t danfePages(RenderContext& run) {
  return run.plan.itemPages.isEmpty() ? run.pageCount : toInt16(run.plan.itemPages.size());
}

ItemRange itemsOfPage(RenderContext& run, int16_t page) {
  const PrintPlan& plan = run.plan;
  if (plan.itemPages.isEmpty()) {
    const int32_t first = page * kItemsPerPage - (kItemsPerPage - 1);
    return {first, std::min<int32_t>(page * kItemsPerPage, run.invoice().itemCount)};
  }
  if (page < 1 || page > plan.itemPages.size()) return {};
  return plan.itemPages.at(page - 1);
}

int16_t continuationSheetOf(RenderContext& run, Kind kind) {
  const QList<ContinuationSheet>& sheets = run.plan.sheets;
  for (qsizetype i = 0; i < sheets.size(); ++i) {
    for (const ContinuationPart& part : sheets.at(i)) {
      if (part.kind == kind) return toInt16(danfePages(run) + i + 1);
    }
  }
  return 0;
}

QString continuationNote(RenderContext& run, Kind kind) {
  const int16_t sheet = continuationSheetOf(run, kind);
  if (sheet == 0) return QStringLiteral("Continua...");
  return QStringLiteral("Continua na folha %1/%2.").arg(sheet).arg(run.pageCount);
}

int32_t drawContinuationSheet(RenderContext& run, int32_t X, int16_t page) {
  int32_t y = drawHeaderBlock(run, X, kSheetTop, page);
  const QList<ContinuationSheet>& sheets = run.plan.sheets;
  const qsizetype index = page - danfePages(run) - 1;
  if (index < 0 || index >= sheets.size()) return y;
  for (const ContinuationPart& part : sheets.at(index)) y = drawPart(run, X, y, part);
  return y;
}

int32_t lowestBottomAboveFooter(RenderContext& run) {
  const double limit = run.target().scaleHeight() - 30 - run.lineHeight8;
  return toInt32(std::ceil(limit)) - 1;
}

}  // namespace danfe
