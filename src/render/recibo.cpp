#include "diagnostics/rotinas_erros.h"
#include "invoice/class_nota.h"
#include "render/blocos_topo.h"
#include "render/caixas.h"
#include "render/formats.h"
#include "render/impressao_danfe.h"
#include "render/render_values.h"

namespace danfe {
namespace {

constexpr int32_t kAlturaTexto = 252;
constexpr int32_t kAlturaAssinatura = 504;
constexpr int32_t kAlturaRecibo = kAlturaTexto + kAlturaAssinatura;
constexpr int32_t kDistanciaDoCorte = 135;
constexpr int32_t kEspessuraDoCorte = 8;

// Invoice number in large bold digits with the series below, in the number box's column.
void sImprimeNumeroESerie() {
  DrawingTarget& target = objImpressora();
  const ClassNota& nota = objNota();
  const int32_t coluna = fracaoDaLargura(0.82);
  const int32_t largura = fracaoDaLargura(0.18);
  target.setFontSize(12);
  target.setFontBold(true);
  sImprimeCentro(formatNumber(double(nota.Numero), QStringLiteral("000,000")), true, largura, coluna);
  target.setFontSize(8);
  target.setFontBold(false);
  sImprimeCentro(QStringLiteral("SÉRIE: ") + (nota.Serie.isEmpty() ? QStringLiteral("0") : nota.Serie),
                 true, largura, coluna);
}

void sImprimeCorteEm(double y) {
  objImpressora().setCurrentY(y);
  sub_Linha_de_Corte();
}

}  // namespace

int32_t func_Imprime_Danfe_Recibo(int32_t X, int32_t y, bool vCorteEmCima) {
  int32_t proximo = 0;
  guarded(QStringLiteral("Impressao.func_Imprime_Danfe_Recibo"), [&] {
    DrawingTarget& target = objImpressora();
    if (vCorteEmCima) sImprimeCorteEm(y - kDistanciaDoCorte);
    target.setCurrentX(X);
    target.setCurrentY(y);
    const QString recebemos = QStringLiteral("Recebi(emos) de ") +
                              impressaoDanfe().objDadosCliente.RazaoSocial().toUpper() +
                              QStringLiteral(" os produtos/serviços constantes da Nota Fiscal indicada ao lado");
    sImprimeCaixas(y, kAlturaTexto, {{recebemos, QString(), X, fracaoDaLargura(0.8)}});
    sImprimeCaixas(y, kAlturaRecibo, {{QStringLiteral("NFe Número"), QString(), X + fracaoDaLargura(0.82),
                                       fracaoDaLargura(0.18), kAlinhaCentro}});
    sImprimeNumeroESerie();
    sImprimeCaixas(y + kAlturaTexto, kAlturaAssinatura,
                   {{QStringLiteral("Data de recebimento"), QString(), X, fracaoDaLargura(0.2)},
                    {QStringLiteral("identificação e assinatura do recebedor"), QString(),
                     X + fracaoDaLargura(0.2), fracaoDaLargura(0.6)}});
    if (!vCorteEmCima) sImprimeCorteEm(y + kAlturaRecibo + kDistanciaDoCorte);
    target.setFontSize(6);
    target.setFontBold(false);
    proximo = y + kAlturaRecibo + 2 * kDistanciaDoCorte;
  });
  return proximo;
}

void sub_Linha_de_Corte() {
  guarded(QStringLiteral("Impressao_Danfe.sub_Linha_de_Corte"), [] {
    DrawingTarget& target = objImpressora();
    target.setDrawWidth(1);
    target.setDrawStyle(DrawingTarget::kStyleDotted);
    target.line(0, target.currentY(), target.scaleWidth(), target.currentY());
    // On paper the dotted line is thickened into a band; each stroke starts from where the
    // previous one left the cursor.
    for (int i = 0; !renderValues().vTela && i < kEspessuraDoCorte; ++i) {
      target.line(0, target.currentY() + i, target.scaleWidth(), target.currentY() + i);
    }
    target.setDrawStyle(DrawingTarget::kStyleSolid);
    target.setDrawWidth(renderValues().vEspessuraLinha);
  });
}

}  // namespace danfe
