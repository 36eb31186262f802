#include "diagnostics/rotinas_erros.h"
#include "diagnostics/legacy_routines.h"
#include "invoice/class_nota.h"
#include "render/blocos_topo.h"
#include "render/caixas.h"
#include "render/formats.h"
#include "render/render_context.h"

namespace danfe {
namespace {

constexpr int32_t kAlturaTexto = 252;
constexpr int32_t kAlturaAssinatura = 504;
constexpr int32_t kAlturaRecibo = kAlturaTexto + kAlturaAssinatura;
constexpr int32_t kDistanciaDoCorte = 135;
constexpr int32_t kEspessuraDoCorte = 8;

// Invoice number in large bold digits with the series below, in the number box's column.
void sImprimeNumeroESerie(RenderContext& run) {
  DrawingTarget& target = run.target();
  const ClassNota& nota = run.invoice();
  const int32_t coluna = fracaoDaLargura(run, 0.82);
  const int32_t largura = fracaoDaLargura(run, 0.18);
  target.setFontSize(12);
  target.setFontBold(true);
  sImprimeCentro(run, formatNumber(double(nota.Numero), QStringLiteral("000,000")), true, largura,
                 coluna);
  target.setFontSize(8);
  target.setFontBold(false);
  sImprimeCentro(
      run, QStringLiteral("SÉRIE: ") + (nota.Serie.isEmpty() ? QStringLiteral("0") : nota.Serie),
      true, largura, coluna);
}

void sImprimeCorteEm(RenderContext& run, double y) {
  run.target().setCurrentY(y);
  sub_Linha_de_Corte(run);
}

}  // namespace

int32_t func_Imprime_Danfe_Recibo(RenderContext& run, int32_t X, int32_t y, bool vCorteEmCima) {
  int32_t proximo = 0;
  guardedStep(run, routine::kDrawReceiptBlock, [&] {
    DrawingTarget& target = run.target();
    if (vCorteEmCima) sImprimeCorteEm(run, y - kDistanciaDoCorte);
    target.setCurrentX(X);
    target.setCurrentY(y);
    const QString recebemos =
        QStringLiteral("Recebi(emos) de ") + run.emitter().RazaoSocial().toUpper() +
        QStringLiteral(" os produtos/serviços constantes da Nota Fiscal indicada ao lado");
    sImprimeCaixas(run, y, kAlturaTexto, {{recebemos, QString(), X, fracaoDaLargura(run, 0.8)}});
    sImprimeCaixas(run, y, kAlturaRecibo,
                   {{QStringLiteral("NFe Número"), QString(), X + fracaoDaLargura(run, 0.82),
                     fracaoDaLargura(run, 0.18), kAlinhaCentro}});
    sImprimeNumeroESerie(run);
    sImprimeCaixas(
        run, y + kAlturaTexto, kAlturaAssinatura,
        {{QStringLiteral("Data de recebimento"), QString(), X, fracaoDaLargura(run, 0.2)},
         {QStringLiteral("identificação e assinatura do recebedor"), QString(),
          X + fracaoDaLargura(run, 0.2), fracaoDaLargura(run, 0.6)}});
    if (!vCorteEmCima) sImprimeCorteEm(run, y + kAlturaRecibo + kDistanciaDoCorte);
    target.setFontSize(6);
    target.setFontBold(false);
    proximo = y + kAlturaRecibo + 2 * kDistanciaDoCorte;
  });
  return proximo;
}

void sub_Linha_de_Corte(RenderContext& run) {
  guardedStep(run, routine::kDrawCutLine, [&] {
    DrawingTarget& target = run.target();
    target.setDrawWidth(1);
    target.setDrawStyle(DrawingTarget::kStyleDotted);
    target.line(0, target.currentY(), target.scaleWidth(), target.currentY());
    // On paper the dotted line is thickened into a band; each stroke starts from where the
    // previous one left the cursor.
    for (int i = 0; !run.onCanvas && i < kEspessuraDoCorte; ++i) {
      target.line(0, target.currentY() + i, target.scaleWidth(), target.currentY() + i);
    }
    target.setDrawStyle(DrawingTarget::kStyleSolid);
    target.setDrawWidth(run.lineWidth);
  });
}

}  // namespace danfe
