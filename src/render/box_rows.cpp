#include "render/caixas.h"

#include "diagnostics/value.h"
#include "render/render_context.h"

namespace danfe {

int32_t fracaoDaLargura(RenderContext& run, double fraction) {
  return toInt32(run.usableWidth * fraction);
}

void sImprimeCaixas(RenderContext& run, int32_t top, int32_t height, const QList<Caixa>& caixas) {
  for (const Caixa& caixa : caixas) {
    sImprimeBoxComValor(run, caixa.caption, caixa.value, caixa.alignment, caixa.left, top,
                        caixa.width, height);
  }
}

double sImprimeTitulo(RenderContext& run, const QString& title, int32_t X, int32_t y) {
  DrawingTarget& target = run.target();
  target.setFontSize(7);
  target.setCurrentX(X);
  target.setCurrentY(y);
  target.setFontItalic(true);
  target.print(title, true);
  target.setFontItalic(false);
  return target.currentY();
}

}  // namespace danfe
