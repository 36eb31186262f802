#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "invoice/invoice.h"
#include "render/box_rows.h"
#include "render/formats.h"
#include "render/render_context.h"
#include "render/top_blocks.h"

namespace danfe {
namespace {

constexpr int32_t kAlturaTexto = 252;
constexpr int32_t kAlturaAssinatura = 504;
constexpr int32_t kAlturaRecibo = kAlturaTexto + kAlturaAssinatura;
constexpr int32_t kDistanciaDoCorte = 135;
constexpr int32_t kEspessuraDoCorte = 8;

// Invoice number in large bold digits with the series below, in the number box's column.
void drawNumberAndSeries(RenderContext& run) {
  DrawingTarget& target = run.target();
  const Invoice& nota = run.invoice();
  const int32_t coluna = widthFraction(run, 0.82);
  const int32_t largura = widthFraction(run, 0.18);
  target.setFontSize(12);
  target.setFontBold(true);
  printCentred(run, formatNumber(double(nota.number), QStringLiteral("000,000")), true, largura,
               coluna);
  target.setFontSize(8);
  target.setFontBold(false);
  printCentred(
      run, QStringLiteral("SÉRIE: ") + (nota.series.isEmpty() ? QStringLiteral("0") : nota.series),
      true, largura, coluna);
}

void printCutAt(RenderContext& run, double y) {
  run.target().setCurrentY(y);
  drawCutLine(run);
}

}  // namespace

int32_t drawReceiptBlock(RenderContext& run, int32_t X, int32_t y, bool vCorteEmCima) {
  int32_t proximo = 0;
  guardedStep(run, routine::kDrawReceiptBlock, [&] {
    DrawingTarget& target = run.target();
    if (vCorteEmCima) printCutAt(run, y - kDistanciaDoCorte);
    target.setCurrentX(X);
    target.setCurrentY(y);
    const QString recebemos =
        QStringLiteral("Recebi(emos) de ") + run.emitter().legalName().toUpper() +
        QStringLiteral(" os produtos/serviços constantes da Nota Fiscal indicada ao lado");
    drawBoxRow(run, y, kAlturaTexto, {{recebemos, QString(), X, widthFraction(run, 0.8)}});
    drawBoxRow(run, y, kAlturaRecibo,
               {{QStringLiteral("NFe Número"), QString(), X + widthFraction(run, 0.82),
                 widthFraction(run, 0.18), Alignment::Centre}});
    drawNumberAndSeries(run);
    drawBoxRow(run, y + kAlturaTexto, kAlturaAssinatura,
               {{QStringLiteral("Data de recebimento"), QString(), X, widthFraction(run, 0.2)},
                {QStringLiteral("identificação e assinatura do recebedor"), QString(),
                 X + widthFraction(run, 0.2), widthFraction(run, 0.6)}});
    if (!vCorteEmCima) printCutAt(run, y + kAlturaRecibo + kDistanciaDoCorte);
    target.setFontSize(6);
    target.setFontBold(false);
    proximo = y + kAlturaRecibo + 2 * kDistanciaDoCorte;
  });
  return proximo;
}

void drawCutLine(RenderContext& run) {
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
