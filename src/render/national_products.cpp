// The products table of the national layout: the rules' fifteen columns, captions in
// capitals, every cell wrapped over the rows below its item rather than cut.
#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "render/column_plan.h"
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
constexpr int kDescriptionColumn = 1;
constexpr int kFirstNumberColumn = 6;  // QUANT and every column after it hold numbers
constexpr double kDescriptionFloor = 10;
constexpr double kCaptionSize = 5.5;
// An item's own information (infAdProd) under its description, smaller than the description.
constexpr double kInformationSize = 5.5;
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

double percentOf(RenderContext& run, int column) {
  return plannedWidth(run.productColumnWidths, column, kTable.at(column).width);
}

double leftOf(RenderContext& run, int column) {
  return leftOfColumn(column, [&](int i) { return percentOf(run, i); });
}

int32_t columnLeft(RenderContext& run, int32_t X, int column) {
  return X + toInt32(run.usableWidth * leftOf(run, column) / 100);
}

int32_t columnWidth(RenderContext& run, int column) {
  return toInt32(run.usableWidth * percentOf(run, column) / 100);
}

bool holdsNumbers(int column) { return column >= kFirstNumberColumn; }

// The emitter under the Simples Nacional (CRT 1 and 2) or a micro-entrepreneur (CRT 4, MEI)
// states a CSOSN for each item.
QString captionOf(RenderContext& run, int column) {
  const int regime = run.invoice().stated.taxRegime;
  if (column == 3 && (regime == 1 || regime == 2 || regime == 4))
    return QStringLiteral("O/CSOSN");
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
      quantityText(
          item,
          [](double quantity) { return formatNumber(quantity, QStringLiteral("#,##0.0000")); }),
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

// The description's lines, then those of the item's own information in their smaller type.
QStringList descriptionLines(RenderContext& run, const InvoiceItem& item, int32_t width,
                             qsizetype& informationRow) {
  const qsizetype from = item.stated.informationFrom;
  QStringList lines = cellLines(run, from < 0 ? item.description
                                              : withoutLineEnd(item.description.left(from)),
                                width);
  informationRow = lines.size();
  if (from < 0) return lines;
  run.target().setFontSize(kInformationSize);
  lines += cellLines(run, item.description.mid(from), width);
  run.target().setFontSize(kNationalTableSize);
  return lines;
}

// Each text cell as the lines it wraps into, so that nothing is cut; a number stays one word.
RenderContext::WrappedItem wrappedItem(RenderContext& run, const InvoiceItem& item,
                                       const std::array<QString, kColumns>& texts) {
  RenderContext::WrappedItem wrapped;
  for (int i = 0; i < kColumns; ++i) {
    const int32_t width = columnWidth(run, i) - 2 * kCellPadding;
    wrapped.cells.at(i) = holdsNumbers(i)                ? QStringList{texts.at(i)}
                          : i == kDescriptionColumn ? descriptionLines(run, item, width,
                                                                       wrapped.informationRow)
                                                    : cellLines(run, texts.at(i), width);
  }
  return wrapped;
}

double percentOfTable(RenderContext& run, double width) { return width * 100 / run.usableWidth; }

// What a column's caption needs, its widest line in the captions' type.
double captionNeed(RenderContext& run, int column) {
  run.target().setFontSize(kCaptionSize);
  double widest = 0;
  for (const QString& line : captionOf(run, column).split(QLatin1Char('\n')))
    widest = std::max(widest, run.target().textWidth(line));
  run.target().setFontSize(kNationalTableSize);
  return percentOfTable(run, widest + 2 * kCellPadding + 1);
}

// The document's column plan: each number column as wide as its caption and its widest value
// need, every caption within its column ("O/CSOSN" widens its own), and the description as
// wide as they leave it.
QList<double> plannedColumns(RenderContext& run,
                             const std::vector<std::array<QString, kColumns>>& texts) {
  QList<double> widths;
  for (int i = 0; i < kColumns; ++i)
    widths << (holdsNumbers(i) ? captionNeed(run, i)
                               : std::max(kTable.at(i).width, captionNeed(run, i)));
  double others = 0;
  for (int i = 0; i < kColumns; ++i)
    if (i != kDescriptionColumn) others += widths.at(i);
  widths[kDescriptionColumn] = 100 - others;
  QList<double> needed(kColumns, 0);
  for (const std::array<QString, kColumns>& item : texts) {
    for (int i = kFirstNumberColumn; i < kColumns; ++i) {
      // A twip more than the value: the columns' edges fall on whole twips.
      const double width =
          percentOfTable(run, run.target().textWidth(item.at(i)) + 2 * kCellPadding + 1);
      needed[i] = std::max(needed.at(i), width);
    }
  }
  return plannedColumnWidths(widths, needed, kDescriptionColumn, kDescriptionFloor);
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
  const double size = target.fontSize();
  if (holdsNumbers(column))
    target.setFontSize(fittingSize(size, target.textWidth(text), std::max(width, 0)));
  const double room = width - target.textWidth(text);
  const Alignment alignment = kTable.at(column).alignment;
  target.setCurrentX(left + (alignment == Alignment::Right    ? room
                             : alignment == Alignment::Centre ? room / 2
                                                              : 0));
  target.setCurrentY(top);
  target.print(text, false);
  target.setFontSize(size);
}

// One row of an item's cells; the item's own information in its smaller type.
void printItemRow(RenderContext& run, int32_t X, const RenderContext::WrappedItem& item,
                  int32_t row, double top) {
  for (int i = 0; i < kColumns; ++i) {
    if (row >= item.cells.at(i).size()) continue;
    const bool information = i == kDescriptionColumn && row >= item.informationRow;
    run.target().setFontSize(information ? kInformationSize : kNationalTableSize);
    printCell(run, X, i, item.cells.at(i).at(row), top);
  }
  run.target().setFontSize(kNationalTableSize);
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
  run.target().setFontSize(kNationalTableSize);
  run.target().setFontBold(false);
  std::vector<std::array<QString, kColumns>> texts;
  texts.reserve(run.invoice().items.size());
  for (const InvoiceItem& item : run.invoice().items) texts.push_back(cellTexts(item));
  run.productColumnWidths = plannedColumns(run, texts);
  run.wrappedItems.clear();
  run.wrappedItems.reserve(texts.size());
  QList<int32_t> rows;
  for (qsizetype n = 0; n < qsizetype(texts.size()); ++n) {
    run.wrappedItems.push_back(wrappedItem(run, run.invoice().items.at(n), texts.at(n)));
    rows << toInt32(rowsOf(run.wrappedItems.back().cells));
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
    const RenderContext::WrappedItem& item = run.wrappedItems.at(n - 1);
    const auto [from, to] = rowsOnPage(items, n, toInt32(rowsOf(item.cells)));
    for (int32_t row = from; row < to; ++row, rowTop += pitch) printItemRow(run, X, item, row, rowTop);
  }
  run.target().setFontSize(kNationalValueSize);
  return bottom + kNationalGap;
}

}  // namespace danfe
