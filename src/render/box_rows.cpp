#include "render/box_rows.h"

#include "diagnostics/value.h"
#include "render/render_context.h"

namespace danfe {

int32_t fracaoDaLargura(RenderContext& run, double fraction) {
  return toInt32(run.usableWidth * fraction);
}

void drawBoxRow(RenderContext& run, int32_t top, int32_t height,
                const QList<CaptionedBox>& caixas) {
  for (const CaptionedBox& caixa : caixas) {
    drawValueBox(run, caixa.caption, caixa.value, caixa.alignment, caixa.left, top, caixa.width,
                 height);
  }
}

double printTitle(RenderContext& run, const QString& title, int32_t X, int32_t y) {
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
