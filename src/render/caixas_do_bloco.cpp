#include "render/caixas_do_bloco.h"

#include "diagnostics/money.h"
#include "render/render_values.h"
#include "render/rotinas_danfe.h"

namespace danfe {
namespace {
constexpr int32_t kAlturaDaCaixa = 420;
}

int32_t fParteDaLargura(double fracao) {
  return static_cast<int32_t>(roundHalfEven(renderValues().vLarguraUtil * fracao));
}

int32_t fImprimeTituloDoBloco(int32_t X, int32_t y, const QString& titulo) {
  DrawingTarget& target = objImpressora();
  target.setFontSize(7);
  target.setCurrentX(X);
  target.setCurrentY(y);
  target.setFontItalic(true);
  target.print(titulo, true);
  target.setFontItalic(false);
  return static_cast<int32_t>(roundHalfEven(target.currentY()));
}

void sImprimeCaixasDoBloco(int32_t X, int32_t y, std::initializer_list<CaixaDoBloco> caixas) {
  for (const CaixaDoBloco& caixa : caixas) {
    sImprimeBoxComValor(QString::fromUtf8(caixa.legenda), caixa.valor, caixa.alinhamento,
                        X + fParteDaLargura(caixa.esquerda), y + caixa.linha * kAlturaDaCaixa,
                        fParteDaLargura(caixa.largura), kAlturaDaCaixa);
  }
}

}  // namespace danfe
