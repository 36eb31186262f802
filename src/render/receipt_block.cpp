#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "invoice/invoice.h"
#include "render/box_rows.h"
#include "render/formats.h"
#include "render/render_context.h"
#include "render/top_blocks.h"

namespace danfe {
namespace {

constexpr int32_t kTextRowHeight = 252;
constexpr int32_t kSignatureRowHeight = 504;
constexpr int32_t kReceiptHeight = kTextRowHeight + kSignatureRowHeight;
constexpr int32_t kCutLineDistance = 135;
constexpr int32_t kCutLineThickness = 8;

// Invoice number in large bold digits with the series below, in the number box's column.
void drawNumberAndSeries(RenderContext& run) {
  DrawingTarget& target = run.target();
  const Invoice& invoice = run.invoice();
  const int32_t column = widthFraction(run, 0.82);
  const int32_t width = widthFraction(run, 0.18);
  target.setFontSize(12);
  target.setFontBold(true);
  printCentred(run, formatNumber(double(invoice.number), QStringLiteral("000,000")), true, width,
               column);
  target.setFontSize(8);
  target.setFontBold(false);
  printCentred(
      run,
      QStringLiteral("SÉRIE: ") + (invoice.series.isEmpty() ? QStringLiteral("0") : invoice.series),
      true, width, column);
}

void printCutAt(RenderContext& run, double y) {
  run.target().setCurrentY(y);
  drawCutLine(run);
}

}  // namespace

int32_t drawReceiptBlock(RenderContext& run, int32_t X, int32_t y, bool cutAtTop) {
  int32_t next = 0;
  guardedStep(run, routine::kDrawReceiptBlock, [&] {
    DrawingTarget& target = run.target();
    if (cutAtTop) printCutAt(run, y - kCutLineDistance);
    target.setCurrentX(X);
    target.setCurrentY(y);
    const QString acknowledgement =
        QStringLiteral("Recebi(emos) de ") + run.emitter().legalName().toUpper() +
        QStringLiteral(" os produtos/serviços constantes da Nota Fiscal indicada ao lado");
    drawBoxRow(run, kStubBlock, y, kTextRowHeight, {{acknowledgement, QString(), X, widthFraction(run, 0.8)}});
    drawBoxRow(run, kStubBlock, y, kReceiptHeight,
               {{QStringLiteral("NFe Número"), QString(), X + widthFraction(run, 0.82),
                 widthFraction(run, 0.18), Alignment::Centre}});
    drawNumberAndSeries(run);
    drawBoxRow(run, kStubBlock, y + kTextRowHeight, kSignatureRowHeight,
               {{QStringLiteral("Data de recebimento"), QString(), X, widthFraction(run, 0.2)},
                {QStringLiteral("identificação e assinatura do recebedor"), QString(),
                 X + widthFraction(run, 0.2), widthFraction(run, 0.6)}});
    if (!cutAtTop) printCutAt(run, y + kReceiptHeight + kCutLineDistance);
    target.setFontSize(6);
    target.setFontBold(false);
    next = y + kReceiptHeight + 2 * kCutLineDistance;
  });
  return next;
}

void drawCutLine(RenderContext& run) {
  guardedStep(run, routine::kDrawCutLine, [&] {
    DrawingTarget& target = run.target();
    target.setDrawWidth(1);
    target.setDrawStyle(DrawingTarget::kStyleDotted);
    target.line(0, target.currentY(), target.scaleWidth(), target.currentY());
    // On paper the dotted line is thickened into a band; each stroke starts from where the
    // previous one left the cursor.
    for (int i = 0; !run.onCanvas && i < kCutLineThickness; ++i) {
      target.line(0, target.currentY() + i, target.scaleWidth(), target.currentY() + i);
    }
    target.setDrawStyle(DrawingTarget::kStyleSolid);
    target.setDrawWidth(run.lineWidth);
  });
}

}  // namespace danfe
