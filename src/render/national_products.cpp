// The products table of the national layout: the rules' fifteen columns, captions in
// capitals, every cell wrapped over the rows below its item rather than cut.
#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "render/drawing_primitives.h"
#include "render/formats.h"
#include "render/national_blocks.h"
#include "render/print_plan.h"
#include "render/product_values.h"
#include "render/render_context.h"
#include "render/text_lines.h"

#include <algorithm>
#include <array>

namespace danfe {
namespace {

struct Column {
  const char* caption;  // UTF-8; a line feed splits it over the header's two lines
  double width;         // percent of the usable width
  Alignment alignment;
};

constexpr int kColumns = kProductColumns;
constexpr double kCaptionSize = 5.5;
constexpr int32_t kCellPadding = 40;
constexpr int32_t kRowGap = 20;  // between one row's text and the next

constexpr std::array<Column, kColumns> kTable = {{
    {"CÓDIGO\nPRODUTO", 8, Alignment::Left},
    {"DESCRIÇÃO DO PRODUTO / SERVIÇO", 22, Alignment::Left},
    {"NCM/SH", 6, Alignment::Centre},
    {"O/CST", 4, Alignment::Centre},
    {"CFOP", 4, Alignment::Centre},
    {"UN", 3.5, Alignment::Centre},
    {"QUANT", 6.5, Alignment::Right},
    {"VALOR\nUNIT", 7, Alignment::Right},
    {"VALOR\nTOTAL", 7.5, Alignment::Right},
    {"V.\nDESC", 5.5, Alignment::Right},
    {"BC\nICMS", 6.5, Alignment::Right},
    {"V.\nICMS", 6, Alignment::Right},
    {"V.\nIPI", 5.5, Alignment::Right},
    {"ALÍQ.\nICMS", 4, Alignment::Centre},
    {"ALÍQ.\nIPI", 4, Alignment::Centre},
}};

double leftOf(int column) {
  double left = 0;
  for (int i = 0; i < column; ++i) left += kTable.at(i).width;
  return left;
}

int32_t columnLeft(RenderContext& run, int32_t X, int column) {
  return X + toInt32(run.usableWidth * leftOf(column) / 100);
}

int32_t columnWidth(RenderContext& run, int column) {
  return toInt32(run.usableWidth * kTable.at(column).width / 100);
}

// The emitter under the Simples Nacional states a CSOSN for each item.
QString captionOf(RenderContext& run, int column) {
  const int regime = run.invoice().stated.taxRegime;
  if (column == 3 && (regime == 1 || regime == 2)) return QStringLiteral("O/CSOSN");
  return QString::fromUtf8(kTable.at(column).caption);
}

QString amountOrEmpty(Money value) { return value > Money() ? standardText(value) : QString(); }

std::array<QString, kColumns> cellTexts(const InvoiceItem& item) {
  return {
      item.code,
      item.description,
      item.ncm,
      taxSituationText(item),
      item.cfop,
      item.unit,
      formatNumber(item.quantity, QStringLiteral("#,##0.0000")),
      unitValue(item),
      standardText(item.grossValue),
      amountOrEmpty(item.discount),
      icmsText(item, item.icmsBase),
      icmsText(item, item.icms),
      amountOrEmpty(item.ipi),
      item.stated.withoutIcms ? QString() : ratePercent(item.icmsRate),
      item.ipiRate > Money() ? ratePercent(item.ipiRate) : QString(),
  };
}

// Each cell as the lines it wraps into: numbers as much as texts, so that nothing is cut.
std::array<QStringList, kColumns> wrappedCells(RenderContext& run, const InvoiceItem& item) {
  run.target().setFontSize(kNationalTableSize);
  run.target().setFontBold(false);
  const std::array<QString, kColumns> texts = cellTexts(item);
  std::array<QStringList, kColumns> cells;
  for (int i = 0; i < kColumns; ++i)
    cells.at(i) = cellLines(run, texts.at(i), columnWidth(run, i) - 2 * kCellPadding);
  return cells;
}

qsizetype rowsOf(const std::array<QStringList, kColumns>& cells) {
  qsizetype rows = 1;
  for (const QStringList& cell : cells) rows = std::max(rows, cell.size());
  return rows;
}

int32_t rowPitch(RenderContext& run) {
  run.target().setFontSize(kNationalTableSize);
  return toInt32(run.target().lineHeight()) + kRowGap;
}

int32_t headerRowHeight(RenderContext& run) {
  run.target().setFontSize(kCaptionSize);
  return toInt32(run.target().lineHeight() * 2) + run.margin;
}

void printCell(RenderContext& run, int32_t X, int column, const QString& text, double top) {
  DrawingTarget& target = run.target();
  const int32_t left = columnLeft(run, X, column) + kCellPadding;
  const int32_t width = columnWidth(run, column) - 2 * kCellPadding;
  const double room = width - target.textWidth(text);
  const Alignment alignment = kTable.at(column).alignment;
  target.setCurrentX(left + (alignment == Alignment::Right    ? room
                             : alignment == Alignment::Centre ? room / 2
                                                              : 0));
  target.setCurrentY(top);
  target.print(text, false);
}

void drawHeaderRow(RenderContext& run, int32_t X, int32_t y, int32_t bottom) {
  DrawingTarget& target = run.target();
  target.setFontSize(kCaptionSize);
  target.setFontBold(false);
  const int32_t height = headerRowHeight(run);
  for (int i = 0; i < kColumns; ++i) {
    if (i > 0) target.line(columnLeft(run, X, i), y, columnLeft(run, X, i), bottom);
    const QStringList lines = captionOf(run, i).split(QLatin1Char('\n'));
    double top = y + (height - target.lineHeight() * lines.size()) / 2;
    for (const QString& line : lines) {
      printCell(run, X, i, line, top);
      top += target.lineHeight();
    }
  }
  target.line(X, y + height, X + run.usableWidth, y + height);
}

}  // namespace

QList<int32_t> wrapNationalItems(RenderContext& run) {
  run.wrappedItemCells.clear();
  run.wrappedItemCells.reserve(run.invoice().items.size());
  QList<int32_t> rows;
  for (const InvoiceItem& item : run.invoice().items) {
    run.wrappedItemCells.push_back(wrappedCells(run, item));
    rows << toInt32(rowsOf(run.wrappedItemCells.back()));
  }
  return rows;
}

int32_t nationalTableRows(RenderContext& run, int32_t height) {
  return std::max(1, (height - headerRowHeight(run) - run.margin) / rowPitch(run));
}

int32_t drawNationalProducts(RenderContext& run, int32_t X, int32_t y, int32_t bottom,
                             int16_t page) {
  const int32_t top = drawNationalTitle(run, QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS"), X, y);
  drawCaptionBox(run, X, top, run.usableWidth, bottom - top, QString());
  drawHeaderRow(run, X, top, bottom);
  const ItemRange items = itemsOfPage(run, page);
  const int32_t pitch = rowPitch(run);
  double rowTop = top + headerRowHeight(run) + run.margin / 2.0;
  run.target().setFontSize(kNationalTableSize);
  run.target().setFontBold(false);
  for (int32_t n = items.first; n <= items.last; ++n) {
    const std::array<QStringList, kColumns>& cells = run.wrappedItemCells.at(n - 1);
    const auto [from, to] = rowsOnPage(items, n, toInt32(rowsOf(cells)));
    for (int32_t row = from; row < to; ++row, rowTop += pitch) {
      for (int i = 0; i < kColumns; ++i)
        if (row < cells.at(i).size()) printCell(run, X, i, cells.at(i).at(row), rowTop);
    }
  }
  run.target().setFontSize(kNationalValueSize);
  return bottom + kNationalGap;
}

}  // namespace danfe
