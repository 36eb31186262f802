#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/money.h"
#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "render/box_rows.h"
#include "render/cell_fit.h"
#include "render/formats.h"
#include "render/print_plan.h"
#include "render/render_context.h"
#include "render/top_blocks.h"

namespace danfe {
namespace {

constexpr int32_t kEmptyBoxHeight = 420;
constexpr int32_t kCashSale = 1;
constexpr int32_t kPerRow = 3;
constexpr int32_t kDueDateColumn = 1200;
constexpr int32_t kAmountColumn = 2400;
constexpr int32_t kClearance = 60;
// The box keeps at most four rows (a year of monthly installments) so that the blocks below
// it keep their places; the rest goes on a continuation sheet.
constexpr int32_t kRowsInBox = 4;

}  // namespace

Money installmentAmount(const Installment& installment) {
  const Money onCredit = Money::fromDouble(installment.onCredit);
  if (onCredit != Money()) return onCredit;
  return Money::fromDouble(installment.cash) + Money::fromDouble(installment.cheque) +
         Money::fromDouble(installment.ticket) + Money::fromDouble(installment.voucher);
}

namespace {

void printIn(RenderContext& run, double x, const QString& text) {
  run.target().setCurrentX(x);
  run.target().print(text, false);
}

QString numberText(const Installment& installment) {
  return QStringLiteral("Dup: ") + installment.number;
}

QString numberCaption(int32_t index) { return QStringLiteral("Duplicata %1").arg(index); }

// The number keeps to its place before the due date: shrunk, and what one line cannot hold
// continues in the additional data.
FittedText fittedNumber(RenderContext& run, const Installment& installment) {
  return fitText(run, numberText(installment), 8, kDueDateColumn - kClearance, 1);
}

void printNumber(RenderContext& run, double x, const Installment& installment) {
  const FittedText fit = fittedNumber(run, installment);
  printIn(run, x, fit.lines.value(0));
  run.target().setFontSize(8);
}

}  // namespace

int32_t installmentsInBox(int32_t total) {
  const int32_t places = kPerRow * kRowsInBox;
  return total <= places ? total : places - 1;
}

void noteLongInstallmentNumbers(RenderContext& run) {
  const QList<Installment>& installments = run.invoice().installments;
  if (!run.invoice().soldOnCredit()) return;
  run.target().setFontSize(8);
  for (int32_t i = 1; i <= installments.size(); ++i) {
    const Installment& installment = installments.at(i - 1);
    if (installment.number.isEmpty()) continue;
    noteContinuation(run, {kBillBlock, numberCaption(i)}, fittedNumber(run, installment).rest);
  }
}

int32_t installmentGridHeight(RenderContext& run, int32_t places) {
  const int32_t rows = (places - 1) / kPerRow + 1;
  return run.margin + run.lineHeight8 * rows;
}

// Three installments to a row; one without a number shifts its date and amount left.
int32_t drawInstallmentGrid(RenderContext& run, int32_t X, int32_t top, int32_t first,
                            int32_t count, const QString& note) {
  DrawingTarget& target = run.target();
  const QList<Installment>& installments = run.invoice().installments;
  const int32_t W = run.usableWidth;
  const int32_t margin = run.margin;
  const int32_t height = installmentGridHeight(run, count + (note.isEmpty() ? 0 : 1));
  drawCaptionBox(run, X, top, W, height, QString());
  target.line(X + W * 0.33, top, X + W * 0.33, top + height);
  target.line(X + W * 0.66, top, X + W * 0.66, top + height);
  target.setFontSize(8);
  int32_t column = X + margin;
  target.setCurrentY(top + margin / 2.0);
  for (int32_t i = 1; i <= count; ++i) {
    const Installment& installment = installments.at(first + i - 2);
    const bool withoutNumber = installment.number.isEmpty();
    if (withoutNumber) column -= kDueDateColumn;
    if (!withoutNumber) printNumber(run, column, installment);
    printIn(run, column + kDueDateColumn,
            QStringLiteral("Venc: ") + formatDate(installment.dueDate, QStringLiteral("dd/mm/yy")));
    printIn(run, column + kAmountColumn,
            QStringLiteral("Valor: ") +
                formatNumber(installmentAmount(installment), QStringLiteral("0.00")));
    column = toInt32(column + W * 0.33 + (withoutNumber ? kDueDateColumn : 0));
    if (i % kPerRow == 0) {
      target.print(QString(), true);
      column = X + margin;
    }
  }
  if (!note.isEmpty()) printIn(run, column, note);
  return height;
}

int32_t drawInstallmentsBlock(RenderContext& run, int32_t X, int32_t& y, bool blank) {
  int32_t next = 0;
  guardedStep(run, routine::kDrawInstallmentsBlock, [&] {
    DrawingTarget& target = run.target();
    const Invoice& invoice = run.invoice();
    const int32_t top = toInt32(printTitle(run, QStringLiteral("FATURA"), X, y));
    y = top;
    target.setFontSize(8);
    if (invoice.installments.size() > 0 && invoice.soldOnCredit() && !blank) {
      const int32_t total = invoice.installments.size();
      const int32_t inBox = installmentsInBox(total);
      const QString continuation =
          inBox < total ? continuationNote(run, ContinuationPart::Kind::Installments) : QString();
      next = top + drawInstallmentGrid(run, X, top, 1, inBox, continuation) + 90;
    } else {
      const bool paidInCash = !blank && invoice.saleKind == kCashSale;
      drawBoxRow(
          run, kBillBlock, top, kEmptyBoxHeight,
          {{QString(), paidInCash ? QStringLiteral("À VISTA") : QString(), X, run.usableWidth}});
      next = top + kEmptyBoxHeight + 90;
    }
    target.setFontSize(6);
    target.setFontBold(false);
  });
  return next;
}

}  // namespace danfe
