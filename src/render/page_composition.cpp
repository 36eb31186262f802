#include "render/page_composition.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "render/lower_blocks.h"
#include "render/print_plan.h"
#include "render/render_context.h"
#include "render/top_blocks.h"

namespace danfe {
namespace {

constexpr int32_t kLeftMargin = 15;

}  // namespace

// A note of the test environment or a cancelled one has no fiscal value, and every sheet says
// so.  Drawn first, in light grey, so that the blocks stay readable over it; a second mark
// goes under the first.
void drawSheetMarks(RenderContext& run) {
  const QStringList marks = sheetMarks(run.invoice());
  if (marks.isEmpty()) return;
  DrawingTarget& target = run.target();
  const double size = target.fontSize();
  const bool bold = target.fontBold();
  const bool italic = target.fontItalic();
  const double x = target.currentX();
  const double y = target.currentY();
  target.setFontSize(44);
  target.setFontBold(true);
  target.setFontItalic(false);
  double top = (target.scaleHeight() - target.lineHeight() * marks.size()) / 2;
  for (const QString& mark : marks) {
    target.setCurrentX((target.scaleWidth() - target.textWidth(mark)) / 2);
    target.setCurrentY(top);
    target.printShaded(mark);
    top += target.lineHeight();
  }
  target.setFontSize(size);
  target.setFontBold(bold);
  target.setFontItalic(italic);
  target.setCurrentX(x);
  target.setCurrentY(y);
}

namespace {

// The ERP names itself with the version it passed; a DANFE printed from an NF-e's XML file
// was not printed by the ERP, so it gets no ERP part rather than an empty version.
QString footerText(const DanfeInputs& inputs) {
  const QString program = QStringLiteral("Tavira.dll Versão ") + inputs.programVersion;
  if (inputs.erpVersion.isEmpty()) return QStringLiteral("Impresso por ") + program;
  return QStringLiteral("Impresso por Arvel - Gestão Comercial Versão ") + inputs.erpVersion +
         QStringLiteral(" - ") + program;
}

void printFooter(RenderContext& run, int32_t y) {
  DrawingTarget& target = run.target();
  target.setCurrentY(y - 60);
  target.setFontSize(6);
  target.setFontItalic(true);
  target.setCurrentX(kLeftMargin);
  if (target.currentY() + run.lineHeight8 >= target.scaleHeight()) return;
  target.print(footerText(run.inputs), true);
}

}  // namespace

void drawPage(RenderContext& run, int16_t page) {
  guardedStep(run, routine::kDrawPage, [&] {
    const int32_t X = kLeftMargin;
    drawSheetMarks(run);
    if (page > danfePages(run)) return printFooter(run, drawContinuationSheet(run, X, page));
    const bool notLast = page != danfePages(run);
    int32_t y = kLeftMargin;
    y = drawReceiptBlock(run, X, y, false);
    y = drawHeaderBlock(run, X, y, page);
    y = drawRecipientBlock(run, X, y);
    y = drawInstallmentsBlock(run, X, y, page != 1);
    int32_t productsX = X;
    y = drawProductsBlock(run, productsX, y, page);
    if (run.invoice().hasIssqn()) y = drawIssqnBlock(run, X, y, notLast);
    y = drawTaxBlock(run, X, y, notLast);
    y = drawCarrierBlock(run, X, y, notLast);
    int32_t dataTop = y;
    y = drawAdditionalDataBlock(run, X, dataTop, notLast, page);
    run.plan.additionalDataTop = dataTop;
    printFooter(run, y);
  });
}

}  // namespace danfe
