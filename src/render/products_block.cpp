#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/money.h"
#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "render/drawing_primitives.h"
#include "render/formats.h"
#include "render/lower_blocks.h"
#include "render/print_plan.h"
#include "render/product_values.h"
#include "render/render_context.h"
#include "render/size_colour_texts.h"
#include "render/text_lines.h"

#include <algorithm>
#include <array>

namespace danfe {
namespace {

constexpr int kColunas = kProductColumns;

struct ProductColumn {
  const char* legenda;  // UTF-8
  int posicao;          // percent of the usable width
  int largura;          // percent of the usable width
  Alignment alignment;
};

constexpr std::array<ProductColumn, kColunas> kColunasProdutos = {{
    {"Cód.Prod/Serv", 0, 10, Alignment::Left},
    {"Descrição do Produto/Serviço", 10, 29, Alignment::Left},
    {"NCM/SH", 39, 6, Alignment::Left},
    {"CST", 45, 3, Alignment::Left},
    {"CFOP", 48, 4, Alignment::Left},
    {"Unid.", 52, 3, Alignment::Left},
    {"Quant.", 55, 4, Alignment::Left},
    {"Valor Unit.", 59, 6, Alignment::Right},
    {"Valor Total", 65, 7, Alignment::Right},
    {"Desc.", 72, 4, Alignment::Right},
    {"Base ICMS", 76, 6, Alignment::Right},
    {"Valor ICMS", 82, 6, Alignment::Right},
    {"Valor IPI", 88, 6, Alignment::Right},
    {"ICMS", 94, 3, Alignment::Centre},
    {"IPI", 97, 3, Alignment::Centre},
}};

double percentOfWidth(RenderContext& run, int percent) { return run.usableWidth * percent / 100.0; }

void printInColumn(RenderContext& run, const ProductColumn& coluna, QString texto, int32_t X) {
  const int32_t largura = toInt32(percentOfWidth(run, coluna.largura));
  const double esquerda = X + percentOfWidth(run, coluna.posicao);
  switch (coluna.alignment) {
    case Alignment::Left: printLeft(run, texto, toInt32(esquerda), false, largura); break;
    case Alignment::Right:
      printRight(run, texto, toInt32(esquerda + percentOfWidth(run, coluna.largura) - 60), false,
                 largura);
      break;
    case Alignment::Centre: printCentred(run, texto, false, largura, toInt32(esquerda));
  }
}

}  // namespace

QString standardText(Money value) { return formatNumber(value, QStringLiteral("standard")); }

// Four decimals only when the unit value at two would not give back the line total.
QString unitValue(const InvoiceItem& objItem) {
  const QString duas = formatNumber(objItem.grossUnitValue, QStringLiteral("0.00"));
  const double total = parseBrazilianNumber(duas) * objItem.quantity;
  const bool reproduz = formatNumber(total, QStringLiteral("0.00")) ==
                        formatNumber(objItem.grossValue, QStringLiteral("0.00"));
  return formatNumber(objItem.grossUnitValue,
                      reproduz ? QStringLiteral("standard") : QStringLiteral("#,##0.0000"));
}

namespace {

// The amount where the document states it; the ERP's invoices show the share of the gross value.
QString discountText(const InvoiceItem& objItem) {
  if (objItem.discount <= Money()) return {};
  if (objItem.stated.discountAsAmount) return standardText(objItem.discount);
  const double bruto = (objItem.discount + objItem.netValue).toDouble();
  if (bruto == 0) raiseFailure(errnum::kDivisionByZero);
  return formatNumber(objItem.discount.toDouble() / bruto * 100, QStringLiteral("standard")) +
         QLatin1Char('%');
}

}  // namespace

// A whole rate prints without decimals (18, 0), any other with two (17,50).
QString ratePercent(Money aliquota) {
  if (aliquota.raw() % Money::kScale != 0) return formatNumber(aliquota, QStringLiteral("0.00"));
  return QString::number(aliquota.raw() / Money::kScale);
}

namespace {

// The left-aligned columns come first: only they wrap, so only they decide an item's rows.
constexpr int kColunasQueQuebram = 7;
static_assert(std::all_of(kColunasProdutos.begin(), kColunasProdutos.end(),
                          [](const ProductColumn& coluna) {
                            const bool quebra =
                                &coluna - kColunasProdutos.data() < kColunasQueQuebram;
                            return quebra == (coluna.alignment == Alignment::Left);
                          }));

}  // namespace

// A service under ISSQN alone has no ICMS: its CST and ICMS cells stay empty.
QString taxSituationText(const InvoiceItem& objItem) {
  if (objItem.stated.withoutIcms) return {};
  return QString::number(objItem.origin) +
         formatNumber(double(objItem.icmsTaxSituation), QStringLiteral("00"));
}

QString icmsText(const InvoiceItem& objItem, Money value) {
  return objItem.stated.withoutIcms ? QString() : standardText(value);
}

namespace {

std::array<QString, kColunasQueQuebram> fTextosQueQuebram(const InvoiceItem& objItem) {
  return {
      objItem.code,
      objItem.description,
      objItem.ncm,
      taxSituationText(objItem),
      objItem.cfop,
      objItem.unit,
      formatQuantity(objItem.quantity),
  };
}

std::array<QString, kColunas - kColunasQueQuebram> fValoresDoItem(const InvoiceItem& objItem) {
  return {
      unitValue(objItem),
      standardText(objItem.grossValue),
      discountText(objItem),
      icmsText(objItem, objItem.icmsBase),
      icmsText(objItem, objItem.icms),
      objItem.ipi > Money() ? standardText(objItem.ipi) : QString(),
      objItem.stated.withoutIcms ? QString() : ratePercent(objItem.icmsRate),
      objItem.ipiRate > Money() ? ratePercent(objItem.ipiRate) : QString(),
  };
}

// A text column's cell goes on over the following rows when it is wider than its column;
// numbers never wrap.  Each field keeps its own cell, so that a ";" or any other character in
// a description, code or unit cannot push the later values into the wrong columns.
QStringList fLinhasDoTexto(RenderContext& run, const QString& texto, int coluna) {
  return cellLines(run, texto, toInt32(percentOfWidth(run, kColunasProdutos.at(coluna).largura)));
}

std::array<QStringList, kColunas> itemCells(RenderContext& run, const InvoiceItem& objItem) {
  const std::array<QString, kColunasQueQuebram> textos = fTextosQueQuebram(objItem);
  const std::array<QString, kColunas - kColunasQueQuebram> valores = fValoresDoItem(objItem);
  std::array<QStringList, kColunas> celulas;
  for (int i = 0; i < kColunasQueQuebram; ++i) celulas.at(i) = fLinhasDoTexto(run, textos.at(i), i);
  for (int i = kColunasQueQuebram; i < kColunas; ++i)
    celulas.at(i) = QStringList{valores.at(i - kColunasQueQuebram)};
  return celulas;
}

int16_t cellRows(const std::array<QStringList, kColunas>& celulas) {
  qsizetype linhas = 1;
  for (const QStringList& celula : celulas) linhas = std::max(linhas, celula.size());
  return toInt16(linhas);
}

// Rows [from, to) of the item's wrapped cells after its first, at the pitch of the item rows.
void printFollowingLines(RenderContext& run, int32_t X, int16_t from, int16_t to) {
  DrawingTarget& target = run.target();
  for (int16_t linha = from; linha < to; ++linha) {
    target.print(QString(), true);
    const double topo = toInt32(target.currentY()) + run.margin / 2.0;
    for (int j = 0; j < kColunas; ++j) {
      if (linha >= run.productCells.at(j).size()) continue;
      target.setCurrentY(topo);
      printInColumn(run, kColunasProdutos.at(j), run.productCells.at(j).at(linha), X);
    }
  }
}

// One row of the breakdown under an item: a colour/size line's quantity (null on the rows
// without one) and a line of its text, which takes widthPercent of the usable width from the
// description's column on.
struct BreakdownRow {
  QString quantity;
  QString text;
  int widthPercent;
};

// A breakdown text wider than its room goes on over the following rows, like a cell.
void addWrappedRows(RenderContext& run, QList<BreakdownRow>& rows, const QString& quantity,
                    const QString& text, int widthPercent) {
  const QStringList lines = cellLines(run, text, toInt32(percentOfWidth(run, widthPercent)));
  for (qsizetype i = 0; i < lines.size(); ++i)
    rows << BreakdownRow{i == 0 ? quantity : QString(), lines.at(i), widthPercent};
}

// A colour/size line for each grade; serial numbers and carpet pieces three to a line, over
// the columns up to the CST, and what is left of them (or the item's own serial number) on a
// last line as wide as the description.
QList<BreakdownRow> breakdownRows(RenderContext& run, const InvoiceItem& objItem) {
  QList<BreakdownRow> rows;
  QString sAcumulado;
  for (qsizetype k = 1; k <= objItem.sizeColourLines.size(); ++k) {
    const SizeColourLine& objGrade = objItem.sizeColourLines.at(k - 1);
    if (objItem.usesSizeColour) {
      addWrappedRows(run, rows, plainQuantityText(objGrade.quantity), sizeColourText(objGrade), 29);
      continue;
    }
    if (objItem.usesSerialNumbers) {
      appendSerialNumbers(sAcumulado, objGrade);
    } else if (objItem.isCarpet) {
      appendCarpetSizes(sAcumulado, objGrade);
    }
    if (k % 3 == 0) {
      addWrappedRows(run, rows, QString(), sAcumulado, 38);
      sAcumulado.clear();
    }
  }
  if (objItem.usesSizeColour) return rows;
  if (objItem.sizeColourLines.size() == 0 && !objItem.serialNumber.trimmed().isEmpty() &&
      sAcumulado.isEmpty()) {
    sAcumulado = objItem.serialNumber;
  }
  if (!sAcumulado.isEmpty()) addWrappedRows(run, rows, QString(), sAcumulado, 29);
  return rows;
}

// A breakdown row keeps the pitch of the item rows.
void printBreakdownRow(RenderContext& run, const BreakdownRow& row) {
  DrawingTarget& target = run.target();
  target.print(QString(), true);
  target.setCurrentY(target.currentY() + run.margin / 2);
  const int32_t descricao = toInt32(run.productColumnsLeft + percentOfWidth(run, 10));
  if (!row.quantity.isNull()) {
    printRight(run, row.quantity, descricao - 60, false, toInt32(percentOfWidth(run, 10)));
  }
  printLeft(run, row.text, descricao, false, toInt32(percentOfWidth(run, row.widthPercent)));
}

}  // namespace

std::pair<int16_t, int16_t> rowsOnPage(const ItemRange& itens, int32_t n, int16_t rows) {
  const int16_t from = n == itens.first ? toInt16(itens.firstItemFromRow) : int16_t(0);
  const int16_t to =
      n == itens.last && itens.lastItemToRow >= 0 ? toInt16(itens.lastItemToRow) : rows;
  return {from, to};
}

namespace {

// An item taller than a page keeps its wrapped cells from one page to the next: a description
// of many thousand characters is wrapped once, not once a page.
void printItemRows(RenderContext& run, const ItemRange& itens, int32_t n, int32_t X) {
  DrawingTarget& target = run.target();
  if (run.productCellsItem != n) {
    run.productCells = itemCells(run, run.invoice().items.at(n - 1));
    run.productCellsItem = n;
  }
  auto [from, to] = rowsOnPage(itens, n, cellRows(run.productCells));
  if (from == 0) {
    target.print(QString(), true);
    const int32_t r = toInt32(target.currentY());
    for (int16_t j = 0; j < kColunas; ++j) drawProductLine(run, j, X, r);
    from = 1;
  }
  printFollowingLines(run, X, from, to);
}

}  // namespace

// Planning every page measures every item: the values, which never wrap, are left unformatted.
int16_t rowsOfItem(RenderContext& run, const InvoiceItem& objItem) {
  run.target().setFontSize(5);
  const std::array<QString, kColunasQueQuebram> textos = fTextosQueQuebram(objItem);
  qsizetype linhas = 1;
  for (int i = 0; i < kColunasQueQuebram; ++i)
    linhas = std::max(linhas, fLinhasDoTexto(run, textos.at(i), i).size());
  return toInt16(linhas);
}

int16_t breakdownRowsOfItem(RenderContext& run, const InvoiceItem& objItem) {
  run.target().setFontSize(5);
  return toInt16(breakdownRows(run, objItem).size());
}

int32_t drawProductsBlock(RenderContext& run, int32_t& X, int32_t& y, int16_t vPagina) {
  int32_t proximo = 0;
  guardedStep(run, routine::kDrawProductsBlock, [&] {
    const ItemRange itens = itemsOfPage(run, vPagina);
    DrawingTarget& target = run.target();

    target.setFontSize(7);
    target.setFontItalic(true);
    target.setCurrentX(X);
    target.setCurrentY(y);
    target.print(QStringLiteral("DADOS DOS PRODUTOS/SERVIÇOS"), true);
    target.setFontItalic(false);
    y = toInt32(target.currentY());

    const double meiaMargem = run.margin / 2.0;
    const int32_t h = toInt32(run.margin + (run.lineHeight5 + meiaMargem) * 26);
    drawValueBox(run, QString(), QString(), Alignment::Left, X, y, run.usableWidth, h);

    X += 15;
    run.productColumnsLeft = X;
    target.setFontSize(5);
    for (int16_t i = 0; i < kColunas; ++i) drawProductsHeader(run, i, i > 0, X, y, h);

    target.setCurrentY(y + meiaMargem);
    for (int32_t n = itens.first; n <= itens.last; ++n) {
      printItemRows(run, itens, n, X);
      if (run.plan.breakdownInTable) drawProductBreakdown(run, toInt16(n));
    }
    proximo = y + h + 90;
    target.setFontSize(6);
    target.setFontBold(false);
  });
  return proximo;
}

void drawProductsHeader(RenderContext& run, int16_t i, bool vDivisoria, int32_t X, int32_t y,
                        int32_t h) {
  guardedStep(run, routine::kDrawProductsHeader, [&] {
    const ProductColumn& coluna = kColunasProdutos.at(i);
    DrawingTarget& target = run.target();
    // The divider is placed without the column origin: it runs just left of the column's text.
    if (vDivisoria) {
      const int32_t divisoria = toInt32(percentOfWidth(run, coluna.posicao));
      target.line(divisoria, y, divisoria, y + h);
    }
    target.setCurrentY(y + run.margin / 2.0);
    printInColumn(run, coluna, QString::fromUtf8(coluna.legenda), X);
  });
}

void drawProductLine(RenderContext& run, int16_t i, int32_t X, int32_t y) {
  guardedStep(run, routine::kDrawProductLine, [&] {
    run.target().setCurrentY(y + run.margin / 2.0);
    printInColumn(run, kColunasProdutos.at(i), run.productCells.at(i).value(0), X);
  });
}

void drawProductBreakdown(RenderContext& run, int16_t i) {
  guardedStep(run, routine::kDrawProductBreakdown, [&] {
    for (const BreakdownRow& row : breakdownRows(run, run.invoice().items.at(i - 1)))
      printBreakdownRow(run, row);
  });
}

}  // namespace danfe
