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

constexpr int32_t kAlturaVazia = 420;
constexpr int32_t kTipoAVista = 1;
constexpr int32_t kPorLinha = 3;
constexpr int32_t kColunaVencimento = 1200;
constexpr int32_t kColunaValor = 2400;
constexpr int32_t kFolga = 60;
// The box keeps at most four rows (a year of monthly installments) so that the blocks below
// it keep their places; the rest goes on a continuation sheet.
constexpr int32_t kLinhasNaCaixa = 4;

}  // namespace

Money valorDaDuplicata(const Installment& duplicata) {
  const Money prazo = Money::fromDouble(duplicata.onCredit);
  if (prazo != Money()) return prazo;
  return Money::fromDouble(duplicata.cash) + Money::fromDouble(duplicata.cheque) +
         Money::fromDouble(duplicata.ticket) + Money::fromDouble(duplicata.voucher);
}

namespace {

void printIn(RenderContext& run, double x, const QString& text) {
  run.target().setCurrentX(x);
  run.target().print(text, false);
}

QString numberText(const Installment& duplicata) {
  return QStringLiteral("Dup: ") + duplicata.number;
}

QString numberCaption(int32_t index) { return QStringLiteral("Duplicata %1").arg(index); }

// The number keeps to its place before the due date: shrunk, and what one line cannot hold
// continues in the additional data.
FittedText fittedNumber(RenderContext& run, const Installment& duplicata) {
  return fitText(run, numberText(duplicata), 8, kColunaVencimento - kFolga, 1);
}

void printNumber(RenderContext& run, double x, const Installment& duplicata) {
  const FittedText fit = fittedNumber(run, duplicata);
  printIn(run, x, fit.lines.value(0));
  run.target().setFontSize(8);
}

}  // namespace

int32_t installmentsInBox(int32_t total) {
  const int32_t lugares = kPorLinha * kLinhasNaCaixa;
  return total <= lugares ? total : lugares - 1;
}

void noteLongInstallmentNumbers(RenderContext& run) {
  const QList<Installment>& duplicatas = run.invoice().installments;
  if (!run.invoice().soldOnCredit()) return;
  run.target().setFontSize(8);
  for (int32_t i = 1; i <= duplicatas.size(); ++i) {
    const Installment& duplicata = duplicatas.at(i - 1);
    if (duplicata.number.isEmpty()) continue;
    noteContinuation(run, numberCaption(i), fittedNumber(run, duplicata).rest);
  }
}

int32_t installmentGridHeight(RenderContext& run, int32_t places) {
  const int32_t linhas = (places - 1) / kPorLinha + 1;
  return run.margin + run.lineHeight8 * linhas;
}

// Three installments to a row; one without a number shifts its date and amount left.
int32_t drawInstallmentGrid(RenderContext& run, int32_t X, int32_t topo, int32_t first,
                            int32_t count, const QString& note) {
  DrawingTarget& target = run.target();
  const QList<Installment>& duplicatas = run.invoice().installments;
  const int32_t W = run.usableWidth;
  const int32_t margem = run.margin;
  const int32_t altura = installmentGridHeight(run, count + (note.isEmpty() ? 0 : 1));
  drawCaptionBox(run, X, topo, W, altura, QString());
  target.line(X + W * 0.33, topo, X + W * 0.33, topo + altura);
  target.line(X + W * 0.66, topo, X + W * 0.66, topo + altura);
  target.setFontSize(8);
  int32_t coluna = X + margem;
  target.setCurrentY(topo + margem / 2.0);
  for (int32_t i = 1; i <= count; ++i) {
    const Installment& duplicata = duplicatas.at(first + i - 2);
    const bool semNumero = duplicata.number.isEmpty();
    if (semNumero) coluna -= kColunaVencimento;
    if (!semNumero) printNumber(run, coluna, duplicata);
    printIn(run, coluna + kColunaVencimento,
            QStringLiteral("Venc: ") + formatDate(duplicata.dueDate, QStringLiteral("dd/mm/yy")));
    printIn(run, coluna + kColunaValor,
            QStringLiteral("Valor: ") +
                formatNumber(valorDaDuplicata(duplicata), QStringLiteral("0.00")));
    coluna = toInt32(coluna + W * 0.33 + (semNumero ? kColunaVencimento : 0));
    if (i % kPorLinha == 0) {
      target.print(QString(), true);
      coluna = X + margem;
    }
  }
  if (!note.isEmpty()) printIn(run, coluna, note);
  return altura;
}

int32_t drawInstallmentsBlock(RenderContext& run, int32_t X, int32_t& y, bool vEmBranco) {
  int32_t proximo = 0;
  guardedStep(run, routine::kDrawInstallmentsBlock, [&] {
    DrawingTarget& target = run.target();
    const Invoice& nota = run.invoice();
    const int32_t topo = toInt32(printTitle(run, QStringLiteral("FATURA"), X, y));
    y = topo;
    target.setFontSize(8);
    if (nota.installments.size() > 0 && nota.soldOnCredit() && !vEmBranco) {
      const int32_t total = nota.installments.size();
      const int32_t naCaixa = installmentsInBox(total);
      const QString aviso =
          naCaixa < total ? continuationNote(run, ContinuationPart::Kind::Installments) : QString();
      proximo = topo + drawInstallmentGrid(run, X, topo, 1, naCaixa, aviso) + 90;
    } else {
      const bool aVista = !vEmBranco && nota.saleKind == kTipoAVista;
      drawBoxRow(run, topo, kAlturaVazia,
                 {{QString(), aVista ? QStringLiteral("À VISTA") : QString(), X, run.usableWidth}});
      proximo = topo + kAlturaVazia + 90;
    }
    target.setFontSize(6);
    target.setFontBold(false);
  });
  return proximo;
}

}  // namespace danfe
