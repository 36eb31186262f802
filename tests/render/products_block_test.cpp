#include "lower_blocks_fixture.h"
#include "render/lower_blocks.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace danfe {
namespace {

using test::makeSizeColourLine;
using test::Mark;

const char* const kCaptions[] = {"Cód.Prod/Serv",
                                 "Descrição do Produto/Serviço",
                                 "NCM/SH",
                                 "CST",
                                 "CFOP",
                                 "Unid.",
                                 "Quant.",
                                 "Valor Unit.",
                                 "Valor Total",
                                 "Desc.",
                                 "Base ICMS",
                                 "Valor ICMS",
                                 "Valor IPI",
                                 "ICMS",
                                 "IPI"};
constexpr int kColumns = 15;
constexpr int kItemsPerPage = 25;

class ProductsTable : public test::LowerBlocks {
 protected:
  static constexpr int32_t kTop = 5000;

  // Draws the page and checks the table's frame: the heading above it at the block's left,
  // one box across the sheet holding every text, fourteen dividers its whole height cutting it
  // into the columns, each caption in its own column in the caption row, and the next block a
  // margin below.  Answers the frame.
  QRectF draw(int16_t page) {
    target.clear();
    int32_t x = X;
    int32_t y = kTop;
    const int32_t next = drawProductsBlock(run, x, y, page);
    const Mark heading = text(QStringLiteral("DADOS DOS PRODUTOS/SERVIÇOS"));
    EXPECT_EQ(heading.x, X);
    EXPECT_EQ(heading.y, kTop);
    EXPECT_TRUE(heading.italic);
    const QList<QRectF> boxes = target.boxes();
    EXPECT_EQ(boxes.size(), 1);
    const QRectF frame = boxes.value(0);
    EXPECT_EQ(frame.top(), y);
    EXPECT_GT(y, heading.y);
    EXPECT_EQ(next, frame.bottom() + run.margin);
    expectRowFillsTheWidth(X, y);
    expectLaidOut(X, y, frame.bottom(), heading.text);
    dividers_.clear();
    for (const Mark& line : target.lines()) {
      if (line.x == line.x2 && line.y == frame.top() && line.y2 == frame.bottom() &&
          frame.left() < line.x && line.x < frame.right())
        dividers_.append(line.x);
    }
    std::sort(dividers_.begin(), dividers_.end());
    EXPECT_EQ(dividers_.size(), kColumns - 1);
    captionRow_ = caption(0).y;
    EXPECT_EQ(x, caption(0).x) << "the block answers where its columns' texts start";
    EXPECT_GT(captionRow_, frame.top());
    const auto captions = row(0);
    for (int column = 0; column < kColumns; ++column)
      EXPECT_EQ(captions[column], QString::fromUtf8(kCaptions[column])) << column;
    return frame;
  }

  // The column a text falls in: how many dividers stand left of its start.
  int columnOf(const Mark& mark) const {
    return int(std::count_if(dividers_.begin(), dividers_.end(),
                             [&](double divider) { return divider < mark.x; }));
  }
  double rightOfColumn(int column) const { return dividers_.value(column); }
  Mark caption(int column) const { return text(QString::fromUtf8(kCaptions[column])); }
  // Rows run one pitch apart below the captions; the pitch is what the first item row shows.
  double pitch() const {
    double below = 1e9;
    for (const Mark& mark : target.texts()) {
      if (mark.y > captionRow_ + 1) below = std::min(below, mark.y);
    }
    return below - captionRow_;
  }
  int lineOf(const Mark& mark) const {
    const double place = (mark.y - captionRow_) / pitch();
    EXPECT_NEAR(mark.y, captionRow_ + std::lround(place) * pitch(), 0.1) << "off the row pitch";
    return int(std::lround(place));
  }

  // The texts printed on one line of the table (0 the captions), each in the column it falls in.
  std::array<QString, kColumns> row(int line) const {
    std::array<QString, kColumns> cells;
    for (const Mark& mark : target.texts()) {
      if (mark.y < captionRow_ - 0.1) continue;
      if (line == 0 ? std::abs(mark.y - captionRow_) < 0.1 : lineOf(mark) == line)
        cells[columnOf(mark)] += mark.text;
    }
    return cells;
  }
  QStringList codesDrawn() const {
    QStringList codes;
    for (const Mark& mark : target.texts()) {
      if (mark.text.startsWith(QLatin1Char('K')) && columnOf(mark) == 0) codes.append(mark.text);
    }
    return codes;
  }
  void addItems(int count) {
    for (int n = 1; n <= count; ++n) addItem(QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0')));
  }

  QList<double> dividers_;
  double captionRow_ = 0;
};

TEST_F(ProductsTable, AnInvoiceWithoutItemsGetsTheFrameDividersAndCaptions) {
  draw(1);
  QStringList all{QStringLiteral("DADOS DOS PRODUTOS/SERVIÇOS")};
  for (const char* caption : kCaptions) all.append(QString::fromUtf8(caption));
  EXPECT_EQ(texts(), all) << "no item rows";
}

// The frame keeps its height on every page: room for the captions and a page's items.
TEST_F(ProductsTable, EachPageShowsItsOwnTwentyFiveItems) {
  struct Case {
    int items;
    int16_t page;
    int first;
    int last;
  } const cases[] = {
      {26, 1, 1, 25}, {26, 2, 26, 26}, {60, 2, 26, 50}, {60, 3, 51, 60}, {60, 4, 0, -1}};
  const QRectF empty = draw(1);
  for (const Case& c : cases) {
    invoice = Invoice();
    addItems(c.items);
    const QRectF frame = draw(c.page);
    QStringList expected;
    for (int n = c.first; n <= c.last; ++n)
      expected.append(QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(codesDrawn(), expected) << c.items << " items, page " << c.page;
    EXPECT_EQ(frame, empty) << "the frame keeps its place and height";
    if (c.first == 0) continue;
    EXPECT_EQ(row(1)[0], expected.first());
    EXPECT_EQ(row(c.last - c.first + 1)[0], expected.last());
    const double lastRowBottom = captionRow_ + kItemsPerPage * pitch() + run.lineHeight5;
    EXPECT_LE(lastRowBottom, frame.bottom()) << "a full page's rows fit";
    EXPECT_GT(lastRowBottom + pitch(), frame.bottom()) << "and no more";
  }
}

TEST_F(ProductsTable, ASemicolonInAFieldStaysInItsOwnCell) {
  InvoiceItem& item = addItem(QStringLiteral("A;B"));
  item.description = QStringLiteral("PARAFUSO; SEXTAVADO");
  item.unit = QStringLiteral("UN;");
  item.ncm = QStringLiteral("73181500");
  item.cfop = QStringLiteral("5102");
  item.icmsRate = Money::fromInteger(18);
  item.ipiRate = Money::fromInteger(5);
  item.ipi = Money::fromInteger(1);
  draw(1);

  const auto cells = row(1);
  EXPECT_EQ(cells[0], QStringLiteral("A;B"));
  EXPECT_EQ(cells[1], QStringLiteral("PARAFUSO; SEXTAVADO"));
  EXPECT_EQ(cells[2], QStringLiteral("73181500"));
  EXPECT_EQ(cells[4], QStringLiteral("5102"));
  EXPECT_EQ(cells[5], QStringLiteral("UN;"));
  EXPECT_EQ(cells[6], QStringLiteral("1"));
  EXPECT_EQ(cells[12], QStringLiteral("1,00"));
  EXPECT_EQ(cells[13], QStringLiteral("18"));
  EXPECT_EQ(cells[14], QStringLiteral("5")) << "the last cell is still there";
}

TEST_F(ProductsTable, CellsShowTheirValuesInTheirFormats) {
  struct Case {
    double quantity;
    const char* value;
    const char* discount;
    const char* unitPrice;
    const char* icmsRate;
    std::array<const char*, 7> cells;  // columns 6 to 9, 13, 14 and 3
  } const cases[] = {
      {3, "10", "0", "3.3333", "18", {"3", "3,3333", "10,00", "", "18", "", "000"}},
      {4, "10", "0", "2.5", "17.5", {"4", "2,50", "10,00", "", "17,50", "", "000"}},
      {1, "90", "10", "100", "0", {"1", "100,00", "100,00", "10,00%", "0", "", "000"}},
      {2.5, "1234.5", "0", "493.8", "12", {"2,500", "493,80", "1.234,50", "", "12", "", "000"}},
  };
  for (const Case& c : cases) {
    InvoiceItem& item = addItem(QStringLiteral("X"));
    item.quantity = c.quantity;
    item.netValue = Money::fromText(QString::fromLatin1(c.value));
    item.discount = Money::fromText(QString::fromLatin1(c.discount));
    item.grossValue = item.netValue + item.discount;
    item.grossUnitValue = Money::fromText(QString::fromLatin1(c.unitPrice));
    item.icmsRate = Money::fromText(QString::fromLatin1(c.icmsRate));
  }
  invoice.items[0].origin = 1;
  invoice.items[0].icmsTaxSituation = 60;
  invoice.items[1].origin = 0;
  invoice.items[1].icmsTaxSituation = 60;
  draw(1);

  const int columns[] = {6, 7, 8, 9, 13, 14, 3};
  for (int line = 1; line <= int(std::size(cases)); ++line) {
    const auto cells = row(line);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(cells[columns[i]], QString::fromUtf8(cases[line - 1].cells[i]))
          << "item " << line << ", column " << columns[i];
    }
    EXPECT_EQ(cells[12], QString()) << "no IPI value";
  }
  EXPECT_EQ(row(1)[3], QStringLiteral("160"));
  EXPECT_EQ(row(2)[3], QStringLiteral("060"));
}

// What an NF-e states of an item: its discount in R$ (never a rounded share: 1,00 on 1 950,00
// is not "0,05%"), and a service under ISSQN alone, which has no CST and no ICMS.
TEST_F(ProductsTable, AStatedDiscountShowsInReaisAndAServiceWithoutIcmsShowsNoIcmsCells) {
  InvoiceItem& discounted = addItem(QStringLiteral("X"));
  discounted.grossValue = Money::fromText("1950");
  discounted.discount = Money::fromText("1");
  discounted.netValue = discounted.grossValue - discounted.discount;
  discounted.icmsRate = Money::fromInteger(18);
  discounted.stated.discountAsAmount = true;
  InvoiceItem& service = addItem(QStringLiteral("S"));
  service.productType = 1;
  service.grossValue = service.netValue = Money::fromText("13.25");
  service.stated.withoutIcms = true;
  draw(1);
  const auto first = row(1);
  EXPECT_EQ(first[9], QStringLiteral("1,00"));
  EXPECT_EQ(first[3], QStringLiteral("000"));
  EXPECT_EQ(first[13], QStringLiteral("18"));
  const auto second = row(2);
  for (const int column : {3, 10, 11, 13})
    EXPECT_EQ(second[column], QString()) << "column " << column;
  EXPECT_EQ(second[8], QStringLiteral("13,25"));
}

TEST_F(ProductsTable, CellsArePlacedLeftRightOrCentredInTheirColumns) {
  InvoiceItem& item = addItem(QStringLiteral("C01"));
  item.grossValue = Money::fromInteger(10);
  item.icmsRate = Money::fromInteger(18);
  item.description = QStringLiteral("DESCRICAO MUITO LONGA ").repeated(6);
  draw(1);

  // Each cell is set in its column as the column's caption is.
  const Mark code = text(QStringLiteral("C01"));
  EXPECT_EQ(code.x, caption(0).x);
  EXPECT_EQ(lineOf(code), 1);
  const Mark total = *target.findText(QStringLiteral("10,00"));
  EXPECT_NEAR(total.x + total.width, caption(8).x + caption(8).width, 0.01);
  const Mark rate = text(QStringLiteral("18"));
  EXPECT_NEAR(rate.x + rate.width / 2, caption(13).x + caption(13).width / 2, 0.01);

  // A description wider than its column goes on over the rows below, in its column.
  QStringList lines;
  for (const Mark& mark : target.texts()) {
    if (mark.x != caption(1).x || mark.y <= captionRow_) continue;
    EXPECT_EQ(lineOf(mark), 1 + lines.size());
    EXPECT_LT(mark.x + mark.width, rightOfColumn(1));
    lines << mark.text;
  }
  EXPECT_GT(lines.size(), 1);
  EXPECT_EQ(lines.join(QString()).trimmed(), item.description.trimmed()) << "nothing cut";
}

class ProductsBreakdown : public ProductsTable {
 protected:
  ProductsBreakdown() {
    InvoiceItem& garment = addItem(QStringLiteral("C01"));
    garment.usesSizeColour = true;
    garment.sizeColourLines.append(makeSizeColourLine("SC", "U", 1));
    garment.sizeColourLines.append(makeSizeColourLine("AZUL", "M", 2));
    garment.sizeColourLines.append(makeSizeColourLine("SC", "M", 3));
    InvoiceItem& notebook = addItem(QStringLiteral("C02"));
    notebook.usesSerialNumbers = true;
    for (const auto& [serialNumber, quantity] :
         std::initializer_list<std::pair<const char*, double>>{
             {"A1", 1}, {"A2", 2}, {"A3", 1}, {"A4", 1}}) {
      notebook.sizeColourLines.append(makeSizeColourLine("", "", quantity, serialNumber));
    }
    addItem(QStringLiteral("C03")).serialNumber = QStringLiteral("SN123");
    addItem(QStringLiteral("C04"));
  }
  double leftOfBreakdown() const { return caption(1).x; }
};

TEST_F(ProductsBreakdown, BreakdownLinesFollowTheirItemAtTheRowPitch) {
  draw(1);

  // Breakdown lines keep the measured line height, item rows start at a whole twip.
  const auto expectLine = [&](const QString& value, int line) {
    const Mark mark = text(value);
    EXPECT_EQ(lineOf(mark), line) << value.toStdString();
    return mark;
  };
  expectLine(QStringLiteral("C01"), 1);
  const Mark one = [&] {
    for (const Mark& mark : target.texts()) {
      if (mark.text == QLatin1String("1") && lineOf(mark) == 2) return mark;
    }
    return Mark{};
  }();
  EXPECT_NEAR(rightOfColumn(0) - (one.x + one.width),
              rightOfColumn(8) - (caption(8).x + caption(8).width), 1)
      << "the quantity ends at the right of the first column, as the figures do in theirs";
  EXPECT_EQ(expectLine(QStringLiteral("COR: AZUL TAM: M"), 3).x, leftOfBreakdown());
  expectLine(QStringLiteral("TAM: M"), 4);
  for (const Mark& mark : target.texts()) {
    EXPECT_FALSE(mark.y > captionRow_ && lineOf(mark) == 2 && columnOf(mark) > 0)
        << "colour SC and size U leave the line empty";
  }

  expectLine(QStringLiteral("C02"), 5);
  EXPECT_EQ(expectLine(QStringLiteral("A1, A2(2), A3"), 6).x, leftOfBreakdown());
  expectLine(QStringLiteral("A4"), 7);

  expectLine(QStringLiteral("C03"), 8);
  expectLine(QStringLiteral("SN123"), 9);  // the item's own serial number
  expectLine(QStringLiteral("C04"), 10);   // a plain item adds no line
}

TEST_F(ProductsBreakdown, NoBreakdownLinesWhenTheyDoNotFitThePageWithTheItems) {
  run.plan.breakdownInTable = false;
  draw(1);

  for (int line = 1; line <= 4; ++line) {
    EXPECT_EQ(row(line)[0], QStringLiteral("C0%1").arg(line));
  }
  for (const char* breakdown : {"COR: AZUL TAM: M", "TAM: M", "A4", "SN123"}) {
    EXPECT_FALSE(target.findText(QString::fromLatin1(breakdown))) << breakdown;
  }
}

// The rows an item's breakdown takes: colour/size lines one each, serial numbers and carpet
// pieces three to a line and a last line for the rest or the item's own serial number; a line
// wider than its room takes as many rows as it wraps into.
TEST_F(ProductsTable, BreakdownRowsCountEveryLineItWrapsInto) {
  const QString longSerial = QStringLiteral("SN-%1-ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789");
  struct Case {
    bool InvoiceItem::*flag;
    int sizeColourCount;
    const char* ownSerial;
    bool longSerials;
    int16_t rows;
  } const cases[] = {
      {&InvoiceItem::usesSizeColour, 5, "", false, 5},
      {&InvoiceItem::usesSerialNumbers, 0, "", false, 0},
      {&InvoiceItem::usesSerialNumbers, 0, "SN1", false, 1},
      {&InvoiceItem::usesSerialNumbers, 3, "", false, 1},
      {&InvoiceItem::usesSerialNumbers, 4, "", false, 2},
      {&InvoiceItem::usesSerialNumbers, 7, "", false, 3},
      {&InvoiceItem::isCarpet, 6, "", false, 2},
      {&InvoiceItem::asksSerialNumbers, 0, "", false, 0},
      {&InvoiceItem::usesSerialNumbers, 3, "", true, 3},
      {&InvoiceItem::usesSerialNumbers, 4, "", true, 4},
  };
  for (const Case& c : cases) {
    InvoiceItem item;
    item.*c.flag = true;
    item.serialNumber = QString::fromLatin1(c.ownSerial);
    for (int k = 1; k <= c.sizeColourCount; ++k) {
      const QString serial = c.longSerials ? longSerial.arg(k) : QStringLiteral("A%1").arg(k);
      item.sizeColourLines.append(
          test::makeSizeColourLine("AZUL", "M", 1, serial.toLatin1().constData()));
    }
    EXPECT_EQ(breakdownRowsOfItem(run, item), c.rows)
        << c.sizeColourCount << " grades, long " << c.longSerials;
  }
}

TEST_F(ProductsBreakdown, ALongBreakdownLineContinuesOnTheFollowingRows) {
  InvoiceItem& serialItem = addItem(QStringLiteral("C05"));
  serialItem.usesSerialNumbers = true;
  QStringList serials;
  for (int k = 1; k <= 4; ++k) {
    serials << QStringLiteral("SN-%1-ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789").arg(k);
    serialItem.sizeColourLines.append(
        makeSizeColourLine("", "", 1, serials.last().toLatin1().constData()));
  }
  addItem(QStringLiteral("C06"));
  draw(1);

  const int first = 11;  // the rows of C01 to C04 and their breakdowns come first
  ASSERT_EQ(row(first)[0], QStringLiteral("C05"));
  // Breakdown rows keep the measured line height: their tops are near, not on, whole twips.
  QStringList lines;
  for (int line = first + 1; line <= first + 4; ++line) {
    for (const Mark& mark : target.texts()) {
      if (mark.y <= captionRow_ || lineOf(mark) != line || mark.x != leftOfBreakdown()) continue;
      EXPECT_LE(mark.x + mark.width, rightOfColumn(3)) << "left of the CFOP column";
      lines << mark.text;
    }
  }
  EXPECT_EQ(lines.size(), 4) << "three serials on two rows, the fourth on one";
  EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')).remove(QLatin1Char(',')),
            serials.join(QString()))
      << "every serial once, in order";
  EXPECT_EQ(row(first + 5)[0], QStringLiteral("C06"));
}

}  // namespace
}  // namespace danfe

namespace danfe {
namespace {

// On a printer that refuses every mark each block stops, reports under its own name and
// answers 0.
TEST(LowerBlocksFailures, EachBlockReportsUnderItsNameAndReturnsZero) {
  test::TempBase base;
  test::MessageRecorder recorder;
  test::RefusingPrinter printer;
  const DanfeInputs inputs;
  RenderContext run(printer, inputs, false);
  int32_t X = 15;
  int32_t y = 100;
  const std::pair<const char*, std::function<int32_t()>> blocks[] = {
      {"Impressao.func_Imprime_Danfe_Produtos", [&] { return drawProductsBlock(run, X, y, 1); }},
      {"Impressao.func_Imprime_Danfe_Calculo_ISSQN",
       [&] { return drawIssqnBlock(run, X, y, false); }},
      {"Impressao.func_Imprime_Danfe_Calculo_Imposto",
       [&] { return drawTaxBlock(run, X, y, false); }},
      {"Impressao.func_Imprime_Danfe_Transportador",
       [&] { return drawCarrierBlock(run, X, y, false); }},
      {"Impressao.func_Imprime_Danfe_Dados_Adicionais",
       [&] { return drawAdditionalDataBlock(run, X, y, false, 1); }},
      {"Impressao_Danfe.sub_Imprime_Romaneio_Grade",
       [&] {
         drawPackingList(run);
         return 0;
       }},
  };
  for (const auto& [routine, block] : blocks) {
    recorder.clear();
    EXPECT_EQ(block(), 0) << routine;
    ASSERT_EQ(recorder.texts().size(), 1) << routine;
    EXPECT_TRUE(recorder.texts().first().startsWith(QStringLiteral("Ocorreu o erro 482 - ")))
        << routine;
    EXPECT_TRUE(recorder.texts().first().contains(QString::fromLatin1(routine))) << routine;
  }
  EXPECT_EQ(run.firstFailedRoutine, "Impressao.func_Imprime_Danfe_Produtos")
      << "the run keeps the first";
}

}  // namespace
}  // namespace danfe
