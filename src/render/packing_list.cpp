#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "render/drawing_primitives.h"
#include "render/lower_blocks.h"
#include "render/page_composition.h"
#include "render/render_context.h"
#include "render/size_colour_texts.h"
#include "render/text_lines.h"

namespace danfe {
namespace {

constexpr int32_t kColunaCodigo = 0;
constexpr int32_t kColunaDescricao = 2160;
constexpr int32_t kColunaQuantidade = 7200;
constexpr int32_t kFimDaQuantidadeDaGrade = 1980;

bool goesOnPackingList(const InvoiceItem& objItem) {
  return objItem.usesSizeColour || objItem.usesSerialNumbers || objItem.isCarpet ||
         objItem.asksSerialNumbers;
}

// The list has no page of its own: what does not fit goes on to a new sheet rather than off
// the bottom of this one.
void newSheetUnlessItFits(RenderContext& run, int32_t linhas) {
  DrawingTarget& target = run.target();
  if (target.currentY() + linhas * target.lineHeight() <= target.scaleHeight()) return;
  target.newPage();
  drawSheetMarks(run);
}

void printAtPosition(RenderContext& run, const QString& texto, int32_t x, bool lineBreak) {
  DrawingTarget& target = run.target();
  target.setCurrentX(x);
  target.print(texto, lineBreak);
}

// The captions and the item's line; a description wider than its column goes on over the
// following lines, under itself.
void printItemHeading(RenderContext& run, const InvoiceItem& objItem) {
  constexpr int32_t largura = kColunaQuantidade - kColunaDescricao;
  skipLines(run, 2);
  const QStringList descricao = cellLines(run, objItem.description, largura);
  newSheetUnlessItFits(run, toInt32(1 + descricao.size()));
  printAtPosition(run, QStringLiteral("Código"), kColunaCodigo, false);
  printAtPosition(run, QStringLiteral("Descrição"), kColunaDescricao, false);
  printAtPosition(run, QStringLiteral("Quantidade"), kColunaQuantidade, true);
  printAtPosition(run, objItem.code, kColunaCodigo, false);
  printLeft(run, descricao.first(), kColunaDescricao, false, largura);
  printAtPosition(run, formatQuantity(objItem.quantity), kColunaQuantidade, true);
  for (const QString& linha : descricao.mid(1))
    printLeft(run, linha, kColunaDescricao, true, largura);
}

// The grade's line is left open, as the next grade or item ends it; a text wider than the
// sheet goes on over the following lines.
void printSizeColour(RenderContext& run, const SizeColourLine& objGrade) {
  const int32_t largura = run.usableWidth - kColunaDescricao;
  const QStringList linhas = cellLines(run, sizeColourText(objGrade), largura);
  skipLines(run, 1);
  newSheetUnlessItFits(run, toInt32(linhas.size()));
  printRight(run, plainQuantityText(objGrade.quantity), kFimDaQuantidadeDaGrade, false,
             kColunaDescricao);
  printLeft(run, linhas.first(), kColunaDescricao, false, largura);
  for (const QString& linha : linhas.mid(1)) {
    skipLines(run, 1);
    printLeft(run, linha, kColunaDescricao, false, largura);
  }
}

void printList(RenderContext& run, const QString& sAcumulado) {
  const QString texto = sAcumulado + QLatin1Char(' ');
  const int32_t largura = run.usableWidth - kColunaDescricao;
  newSheetUnlessItFits(run, countWrappedLines(run, texto, largura, true, false));
  printWrapped(run, texto, kColunaDescricao, kColunaDescricao, largura, true, false, 0);
}

void printPackingListItem(RenderContext& run, const InvoiceItem& objItem) {
  printItemHeading(run, objItem);
  QString sAcumulado;
  for (const SizeColourLine& objGrade : objItem.sizeColourLines) {
    if (objItem.usesSizeColour) {
      printSizeColour(run, objGrade);
    } else if (objItem.usesSerialNumbers || objItem.asksSerialNumbers) {
      appendSerialNumbers(sAcumulado, objGrade);
    } else {
      appendCarpetSizes(sAcumulado, objGrade);
    }
  }
  if (!objItem.usesSizeColour && !sAcumulado.isEmpty()) printList(run, sAcumulado);
}

}  // namespace

void drawPackingList(RenderContext& run) {
  guardedStep(run, routine::kDrawPackingList, [&] {
    const Invoice& nota = run.invoice();
    DrawingTarget& target = run.target();
    drawSheetMarks(run);
    target.setFontItalic(false);
    target.setFontSize(12);
    target.setFontBold(true);
    target.print(QStringLiteral("Romaneio da NFe No. ") + QString::number(nota.number), true);
    target.print(QStringLiteral("Para: ") + nota.recipient.name, true);
    target.setFontSize(10);
    target.setFontBold(false);
    for (const InvoiceItem& objItem : nota.items) {
      if (goesOnPackingList(objItem)) printPackingListItem(run, objItem);
    }
  });
}

}  // namespace danfe
