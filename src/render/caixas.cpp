#include "render/caixas.h"

#include "diagnostics/value.h"
#include "render/render_values.h"

namespace danfe {

int32_t fracaoDaLargura(double fraction) { return toInt32(renderValues().vLarguraUtil * fraction); }

void sImprimeCaixas(int32_t top, int32_t height, const QList<Caixa>& caixas) {
  for (const Caixa& caixa : caixas) {
    sImprimeBoxComValor(caixa.caption, caixa.value, caixa.alignment, caixa.left, top, caixa.width,
                        height);
  }
}

double sImprimeTitulo(const QString& title, int32_t X, int32_t y) {
  DrawingTarget& target = objImpressora();
  target.setFontSize(7);
  target.setCurrentX(X);
  target.setCurrentY(y);
  target.setFontItalic(true);
  target.print(title, true);
  target.setFontItalic(false);
  return target.currentY();
}

}  // namespace danfe
