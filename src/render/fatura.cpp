#include "diagnostics/money.h"
#include "diagnostics/rotinas_erros.h"
#include "diagnostics/value.h"
#include "invoice/class_nota.h"
#include "render/blocos_topo.h"
#include "render/caixas.h"
#include "render/formats.h"
#include "render/impressao_danfe.h"
#include "render/render_values.h"

namespace danfe {
namespace {

constexpr int32_t kAlturaVazia = 420;
constexpr int32_t kTipoAVista = 1;
constexpr int32_t kTipoAPrazo = 2;
constexpr int32_t kPorLinha = 3;
constexpr int32_t kColunaVencimento = 1200;
constexpr int32_t kColunaValor = 2400;

// The installment's term amount, or what was paid in cash, cheque, ticket and voucher.
Money valorDaDuplicata(const ClassDuplicata& duplicata) {
  const Money prazo = Money::fromDouble(duplicata.Prazo);
  if (prazo != Money()) return prazo;
  return Money::fromDouble(duplicata.Dinheiro) + Money::fromDouble(duplicata.Cheque) +
         Money::fromDouble(duplicata.ticket) + Money::fromDouble(duplicata.vale);
}

void sImprimeEm(double x, const QString& text) {
  objImpressora().setCurrentX(x);
  objImpressora().print(text, false);
}

// Three installments to a row; one without a number shifts its date and amount left.  Answers
// the height of the grid.
int32_t sImprimeDuplicatas(int32_t X, int32_t topo) {
  DrawingTarget& target = objImpressora();
  const ClassDuplicatas& duplicatas = objNota().Duplicatas();
  const int32_t W = renderValues().vLarguraUtil;
  const int32_t margem = renderValues().vMargem;
  const int32_t linhas = (duplicatas.Count() - 1) / kPorLinha + 1;
  const int32_t altura = margem + impressaoDanfe().vAlturaLinha8 * linhas;
  sImprimeBox(X, topo, W, altura, QString());
  target.line(X + W * 0.33, topo, X + W * 0.33, topo + altura);
  target.line(X + W * 0.66, topo, X + W * 0.66, topo + altura);
  target.setFontSize(8);
  int32_t coluna = X + margem;
  target.setCurrentY(topo + margem / 2.0);
  int32_t i = 0;
  for (const ClassDuplicata& duplicata : duplicatas) {
    const bool semNumero = duplicata.Duplicata.isEmpty();
    if (semNumero) coluna -= kColunaVencimento;
    if (!semNumero) sImprimeEm(coluna, QStringLiteral("Dup: ") + duplicata.Duplicata);
    sImprimeEm(coluna + kColunaVencimento,
               QStringLiteral("Venc: ") + formatDate(duplicata.Vencimento, QStringLiteral("dd/mm/yy")));
    sImprimeEm(coluna + kColunaValor,
               QStringLiteral("Valor: ") + formatNumber(valorDaDuplicata(duplicata), QStringLiteral("0.00")));
    coluna = toInt32(coluna + W * 0.33 + (semNumero ? kColunaVencimento : 0));
    if (++i % kPorLinha == 0) {
      target.print(QString(), true);
      coluna = X + margem;
    }
  }
  return altura;
}

}  // namespace

int32_t func_Imprime_Danfe_Fatura(int32_t X, int32_t& y, bool vEmBranco) {
  int32_t proximo = 0;
  guarded(QStringLiteral("Impressao.func_Imprime_Danfe_Fatura"), [&] {
    DrawingTarget& target = objImpressora();
    const ClassNota& nota = objNota();
    const int32_t topo = toInt32(sImprimeTitulo(QStringLiteral("FATURA"), X, y));
    y = topo;
    target.setFontSize(8);
    if (nota.Duplicatas().Count() > 0 && nota.Tipo == kTipoAPrazo && !vEmBranco) {
      proximo = topo + sImprimeDuplicatas(X, topo) + 90;
    } else {
      const bool aVista = !vEmBranco && nota.Tipo == kTipoAVista;
      sImprimeCaixas(topo, kAlturaVazia,
                     {{QString(), aVista ? QStringLiteral("À VISTA") : QString(), X, renderValues().vLarguraUtil}});
      proximo = topo + kAlturaVazia + 90;
    }
    target.setFontSize(6);
    target.setFontBold(false);
  });
  return proximo;
}

}  // namespace danfe
