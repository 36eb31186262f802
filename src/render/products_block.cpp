#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/money.h"
#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "render/column_plan.h"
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

constexpr int kColumns = kProductColumns;

struct ProductColumn {
  const char* caption;  // UTF-8
  int width;            // percent of the usable width
  Alignment alignment;
};

constexpr std::array<ProductColumn, kColumns> kProductTableColumns = {{
    {"Cód.Prod/Serv", 10, Alignment::Left},
    {"Descrição do Produto/Serviço", 29, Alignment::Left},
    {"NCM/SH", 6, Alignment::Left},
    {"CST", 3, Alignment::Left},
    {"CFOP", 4, Alignment::Left},
    {"Unid.", 3, Alignment::Left},
    {"Quant.", 4, Alignment::Left},
    {"Valor Unit.", 6, Alignment::Right},
    {"Valor Total", 7, Alignment::Right},
    {"Desc.", 4, Alignment::Right},
    {"Base ICMS", 6, Alignment::Right},
    {"Valor ICMS", 6, Alignment::Right},
    {"Valor IPI", 6, Alignment::Right},
    {"ICMS", 3, Alignment::Centre},
    {"IPI", 3, Alignment::Centre},
}};

constexpr int kDescriptionColumn = 1;
constexpr double kDescriptionFloor = 12;
// Room a value keeps from the column's right divider, and from its left one.
constexpr int32_t kValueInset = 60;

double percentOfWidth(RenderContext& run, double percent) {
  return run.usableWidth * percent / 100.0;
}

double widthOf(RenderContext& run, int column) {
  return plannedWidth(run.productColumnWidths, column, kProductTableColumns.at(column).width);
}

double positionOf(RenderContext& run, int column) {
  return leftOfColumn(column, [&](int i) { return widthOf(run, i); });
}

// A value prints whole: smaller in proportion where even the planned column is too narrow.
void printInColumn(RenderContext& run, int column, QString text, int32_t X, bool value) {
  DrawingTarget& target = run.target();
  const double size = target.fontSize();
  const double width = percentOfWidth(run, widthOf(run, column));
  const double left = X + percentOfWidth(run, positionOf(run, column));
  if (value) target.setFontSize(fittingSize(size, target.textWidth(text), width - kValueInset));
  switch (kProductTableColumns.at(column).alignment) {
    case Alignment::Left: printLeft(run, text, toInt32(left), false, toInt32(width)); break;
    case Alignment::Right:
      printRight(run, text, toInt32(left + width - kValueInset), false, toInt32(width));
      break;
    case Alignment::Centre: printCentred(run, text, false, toInt32(width), toInt32(left));
  }
  target.setFontSize(size);
}

}  // namespace

QString standardText(Money value) { return formatNumber(value, QStringLiteral("standard")); }

// An NF-e's value as its XML writes it, every significant decimal kept; an ERP item's with four
// decimals only when the unit value at two would not give back the line total.
QString unitValue(const InvoiceItem& item) {
  if (!item.stated.unitValue.isEmpty()) return formatWrittenDecimal(item.stated.unitValue, 2);
  const QString twoDecimals = formatNumber(item.grossUnitValue, QStringLiteral("0.00"));
  const double total = parseBrazilianNumber(twoDecimals) * item.quantity;
  const bool reproduces = formatNumber(total, QStringLiteral("0.00")) ==
                          formatNumber(item.grossValue, QStringLiteral("0.00"));
  return formatNumber(item.grossUnitValue,
                      reproduces ? QStringLiteral("standard") : QStringLiteral("#,##0.0000"));
}

QString quantityText(const InvoiceItem& item, QString (*stored)(double quantity)) {
  if (!item.stated.quantity.isEmpty()) return formatWrittenDecimal(item.stated.quantity, 4);
  return stored(item.quantity);
}

namespace {

// The amount where the document states it; the ERP's invoices show the share of the gross value.
QString discountText(const InvoiceItem& item) {
  if (item.discount <= Money()) return {};
  if (item.stated.discountAsAmount) return standardText(item.discount);
  const double gross = (item.discount + item.netValue).toDouble();
  if (gross == 0) raiseFailure(errnum::kDivisionByZero);
  return formatNumber(item.discount.toDouble() / gross * 100, QStringLiteral("standard")) +
         QLatin1Char('%');
}

}  // namespace

// A whole rate prints without decimals (18, 0), any other with two (17,50).
QString ratePercent(Money rate) {
  if (rate.raw() % Money::kScale != 0) return formatNumber(rate, QStringLiteral("0.00"));
  return QString::number(rate.raw() / Money::kScale);
}

namespace {

// The text columns come first: only they wrap, so only they decide an item's rows.  The
// numbers from the quantity on are one word each.
constexpr int kWrappingColumns = 6;

}  // namespace

// A service under ISSQN alone has no ICMS: its CST and ICMS cells stay empty.
QString taxSituationText(const InvoiceItem& item) {
  if (item.stated.withoutIcms) return {};
  return QString::number(item.origin) +
         formatNumber(double(item.icmsTaxSituation), QStringLiteral("00"));
}

QString icmsText(const InvoiceItem& item, Money value) {
  return item.stated.withoutIcms ? QString() : standardText(value);
}

namespace {

std::array<QString, kWrappingColumns> wrappingTexts(const InvoiceItem& item) {
  return {
      item.code,
      item.description,
      item.ncm,
      taxSituationText(item),
      item.cfop,
      item.unit,
  };
}

std::array<QString, kColumns - kWrappingColumns> itemValues(const InvoiceItem& item) {
  return {
      quantityText(item, formatQuantity),
      unitValue(item),
      standardText(item.grossValue),
      discountText(item),
      icmsText(item, item.icmsBase),
      icmsText(item, item.icms),
      item.ipi > Money() ? standardText(item.ipi) : QString(),
      item.stated.withoutIcms ? QString() : ratePercent(item.icmsRate),
      item.ipiRate > Money() ? ratePercent(item.ipiRate) : QString(),
  };
}

// A text column's cell goes on over the following rows when it is wider than its column;
// numbers never wrap.  Each field keeps its own cell, so that a ";" or any other character in
// a description, code or unit cannot push the later values into the wrong columns.
QStringList textLines(RenderContext& run, const QString& text, int column) {
  return cellLines(run, text, toInt32(percentOfWidth(run, widthOf(run, column))));
}

std::array<QStringList, kColumns> itemCells(RenderContext& run, const InvoiceItem& item) {
  const std::array<QString, kWrappingColumns> texts = wrappingTexts(item);
  const std::array<QString, kColumns - kWrappingColumns> values = itemValues(item);
  std::array<QStringList, kColumns> cells;
  for (int i = 0; i < kWrappingColumns; ++i) cells.at(i) = textLines(run, texts.at(i), i);
  for (int i = kWrappingColumns; i < kColumns; ++i)
    cells.at(i) = QStringList{values.at(i - kWrappingColumns)};
  return cells;
}

int16_t cellRows(const std::array<QStringList, kColumns>& cells) {
  qsizetype lines = 1;
  for (const QStringList& cell : cells) lines = std::max(lines, cell.size());
  return toInt16(lines);
}

// Rows [from, to) of the item's wrapped cells after its first, at the pitch of the item rows.
void printFollowingLines(RenderContext& run, int32_t X, int32_t from, int32_t to) {
  DrawingTarget& target = run.target();
  for (int32_t line = from; line < to; ++line) {
    target.print(QString(), true);
    const double top = toInt32(target.currentY()) + run.margin / 2.0;
    for (int j = 0; j < kColumns; ++j) {
      if (line >= run.productCells.at(j).size()) continue;
      target.setCurrentY(top);
      printInColumn(run, j, run.productCells.at(j).at(line), X, j >= kWrappingColumns);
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

// A line for each colour/size; serial numbers and carpet pieces three to a line, over
// the columns up to the CST, and what is left of them (or the item's own serial number) on a
// last line as wide as the description.
QList<BreakdownRow> breakdownRows(RenderContext& run, const InvoiceItem& item) {
  QList<BreakdownRow> rows;
  QString accumulated;
  for (qsizetype k = 1; k <= item.sizeColourLines.size(); ++k) {
    const SizeColourLine& breakdown = item.sizeColourLines.at(k - 1);
    if (item.usesSizeColour) {
      addWrappedRows(run, rows, plainQuantityText(breakdown.quantity), sizeColourText(breakdown),
                     29);
      continue;
    }
    if (item.usesSerialNumbers) {
      appendSerialNumbers(accumulated, breakdown);
    } else if (item.isCarpet) {
      appendCarpetSizes(accumulated, breakdown);
    }
    if (k % 3 == 0) {
      addWrappedRows(run, rows, QString(), accumulated, 38);
      accumulated.clear();
    }
  }
  if (item.usesSizeColour) return rows;
  if (item.sizeColourLines.size() == 0 && !item.serialNumber.trimmed().isEmpty() &&
      accumulated.isEmpty()) {
    accumulated = item.serialNumber;
  }
  if (!accumulated.isEmpty()) addWrappedRows(run, rows, QString(), accumulated, 29);
  return rows;
}

// A breakdown row keeps the pitch of the item rows.
void printBreakdownRow(RenderContext& run, const BreakdownRow& row) {
  DrawingTarget& target = run.target();
  target.print(QString(), true);
  target.setCurrentY(target.currentY() + run.margin / 2);
  const int32_t description = toInt32(run.productColumnsLeft + percentOfWidth(run, 10));
  if (!row.quantity.isNull()) {
    printRight(run, row.quantity, description - 60, false, toInt32(percentOfWidth(run, 10)));
  }
  printLeft(run, row.text, description, false, toInt32(percentOfWidth(run, row.widthPercent)));
}

}  // namespace

std::pair<int32_t, int32_t> rowsOnPage(const ItemRange& items, int32_t n, int32_t rows) {
  const int32_t from = n == items.first ? items.firstItemFromRow : 0;
  const int32_t to = n == items.last && items.lastItemToRow >= 0 ? items.lastItemToRow : rows;
  return {from, to};
}

namespace {

// An item taller than a page keeps its wrapped cells from one page to the next: a description
// of many thousand characters is wrapped once, not once a page.
void printItemRows(RenderContext& run, const ItemRange& items, int32_t n, int32_t X) {
  DrawingTarget& target = run.target();
  if (run.productCellsItem != n) {
    run.productCells = itemCells(run, run.invoice().items.at(n - 1));
    run.productCellsItem = n;
  }
  auto [from, to] = rowsOnPage(items, n, cellRows(run.productCells));
  if (from == 0) {
    target.print(QString(), true);
    const int32_t r = toInt32(target.currentY());
    for (int16_t j = 0; j < kColumns; ++j) drawProductLine(run, j, X, r);
    from = 1;
  }
  printFollowingLines(run, X, from, to);
}

}  // namespace

// Planning every page measures every item: the values, which never wrap, are left unformatted.
int16_t rowsOfItem(RenderContext& run, const InvoiceItem& item) {
  run.target().setFontSize(5);
  const std::array<QString, kWrappingColumns> texts = wrappingTexts(item);
  qsizetype lines = 1;
  for (int i = 0; i < kWrappingColumns; ++i)
    lines = std::max(lines, textLines(run, texts.at(i), i).size());
  return toInt16(lines);
}

// A value that cannot be formatted (a discount on nothing) fails where the table draws it, which
// reports it; the plan keeps the columns it had measured until then.
void planProductColumns(RenderContext& run) {
  QList<double> widths;
  QList<double> needed(kColumns, 0);
  for (const ProductColumn& column : kProductTableColumns) widths << column.width;
  const MeasuringPass pass(run);
  guardedStep(run, routine::kDrawProductsBlock, [&] {
    run.target().setFontSize(5);
    run.target().setFontBold(false);
    for (const InvoiceItem& item : run.invoice().items) {
      const std::array<QString, kColumns - kWrappingColumns> values = itemValues(item);
      for (int i = kWrappingColumns; i < kColumns; ++i) {
        const double width =
            run.target().textWidth(values.at(i - kWrappingColumns)) + kValueInset;
        needed[i] = std::max(needed.at(i), width * 100 / run.usableWidth);
      }
    }
  });
  run.productColumnWidths =
      plannedColumnWidths(widths, needed, kDescriptionColumn, kDescriptionFloor);
}

int16_t breakdownRowsOfItem(RenderContext& run, const InvoiceItem& item) {
  run.target().setFontSize(5);
  return toInt16(breakdownRows(run, item).size());
}

int32_t drawProductsBlock(RenderContext& run, int32_t& X, int32_t& y, int16_t page) {
  int32_t next = 0;
  guardedStep(run, routine::kDrawProductsBlock, [&] {
    const ItemRange items = itemsOfPage(run, page);
    DrawingTarget& target = run.target();

    target.setFontSize(7);
    target.setFontItalic(true);
    target.setCurrentX(X);
    target.setCurrentY(y);
    target.print(QStringLiteral("DADOS DOS PRODUTOS/SERVIÇOS"), true);
    target.setFontItalic(false);
    y = toInt32(target.currentY());

    const double halfMargin = run.margin / 2.0;
    const int32_t h = toInt32(run.margin + (run.lineHeight5 + halfMargin) * 26);
    drawValueBox(run, QString(), QString(), Alignment::Left, X, y, run.usableWidth, h);

    X += 15;
    run.productColumnsLeft = X;
    target.setFontSize(5);
    for (int16_t i = 0; i < kColumns; ++i) drawProductsHeader(run, i, i > 0, X, y, h);

    target.setCurrentY(y + halfMargin);
    for (int32_t n = items.first; n <= items.last; ++n) {
      printItemRows(run, items, n, X);
      if (run.plan.breakdownInTable) drawProductBreakdown(run, toInt16(n));
    }
    next = y + h + 90;
    target.setFontSize(6);
    target.setFontBold(false);
  });
  return next;
}

void drawProductsHeader(RenderContext& run, int16_t i, bool divider, int32_t X, int32_t y,
                        int32_t h) {
  guardedStep(run, routine::kDrawProductsHeader, [&] {
    DrawingTarget& target = run.target();
    // The divider is placed without the column origin: it runs just left of the column's text.
    if (divider) {
      const int32_t dividerX = toInt32(percentOfWidth(run, positionOf(run, i)));
      target.line(dividerX, y, dividerX, y + h);
    }
    target.setCurrentY(y + run.margin / 2.0);
    printInColumn(run, i, QString::fromUtf8(kProductTableColumns.at(i).caption), X, false);
  });
}

void drawProductLine(RenderContext& run, int16_t i, int32_t X, int32_t y) {
  guardedStep(run, routine::kDrawProductLine, [&] {
    run.target().setCurrentY(y + run.margin / 2.0);
    printInColumn(run, i, run.productCells.at(i).value(0), X, i >= kWrappingColumns);
  });
}

void drawProductBreakdown(RenderContext& run, int16_t i) {
  guardedStep(run, routine::kDrawProductBreakdown, [&] {
    for (const BreakdownRow& row : breakdownRows(run, run.invoice().items.at(i - 1)))
      printBreakdownRow(run, row);
  });
}

}  // namespace danfe
