#include "lower_blocks_fixture.h"
#include "render/lower_blocks.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace danfe {
namespace {

using test::makeGrade;
using test::Mark;

constexpr int kPositions[] = {0, 10, 39, 45, 48, 52, 55, 59, 65, 72, 76, 82, 88, 94, 97, 100};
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

class ProductsTable : public test::LowerBlocks {
 protected:
  static constexpr int32_t kTop = 5000;
  static constexpr int32_t kOrigin = 30;  // X + 15
  static constexpr int32_t kFrameHeight = 90 + (115 + 45) * 26;
  static constexpr int32_t kPitch = 115 + 45;

  static double columnLeft(int column) {
    return std::nearbyint(kOrigin + W * kPositions[column] / 100.0);
  }
  static double columnWidth(int column) {
    return std::nearbyint(W * (kPositions[column + 1] - kPositions[column]) / 100.0);
  }

  // Draws the page and answers the top of the frame.
  int32_t draw(int16_t page, int32_t* next = nullptr) {
    int32_t x = X;
    int32_t y = kTop;
    const int32_t result = drawProductsBlock(run, x, y, page);
    EXPECT_EQ(x, kOrigin);
    if (next) *next = result;
    return y;
  }
  static double rowTop(int32_t frameTop, int line) { return frameTop + 45 + kPitch * line; }

  // The texts printed on one line of the table, each under the column its left end falls in.
  std::array<QString, 15> row(int32_t frameTop, int line) const {
    std::array<QString, 15> cells;
    for (const Mark& mark : target.texts()) {
      if (std::abs(mark.y - rowTop(frameTop, line)) > 0.01) continue;
      int column = 14;
      while (column > 0 && mark.x < columnLeft(column) - 1) --column;
      cells[column] += mark.text;
    }
    return cells;
  }
  QStringList codesDrawn() const {
    QStringList codes;
    for (const Mark& mark : target.texts()) {
      if (mark.text.startsWith(QLatin1Char('K')) && mark.x == kOrigin) codes.append(mark.text);
    }
    return codes;
  }
  void addItems(int count) {
    for (int n = 1; n <= count; ++n) addItem(QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0')));
  }
};

TEST_F(ProductsTable, AnInvoiceWithoutItemsGetsTheFrameDividersAndCaptions) {
  int32_t next = 0;
  const int32_t top = draw(1, &next);

  const Mark heading = text(QStringLiteral("DADOS DOS PRODUTOS/SERVIÇOS"));
  EXPECT_EQ(heading.x, X);
  EXPECT_EQ(heading.y, kTop);
  EXPECT_TRUE(heading.italic);
  EXPECT_EQ(top, kTop + std::lround(lineHeightAt(7)));
  EXPECT_EQ(next, top + kFrameHeight + 90);
  EXPECT_TRUE(hasBox(X, top, W, kFrameHeight));

  QList<double> dividers;
  for (const Mark& line : target.lines()) {
    if (line.x == line.x2 && line.y == top && line.y2 == top + kFrameHeight)
      dividers.append(line.x);
  }
  QList<double> expected;
  for (int column = 1; column < 15; ++column)
    expected.append(std::nearbyint(W * kPositions[column] / 100.0));
  EXPECT_EQ(dividers, expected) << "full height, not offset by the column origin";

  QStringList all{heading.text};
  for (const char* caption : kCaptions) all.append(QString::fromUtf8(caption));
  EXPECT_EQ(texts(), all) << "no item rows";
  const auto captions = row(top, 0);
  for (int column = 0; column < 15; ++column) {
    EXPECT_EQ(captions[column], QString::fromUtf8(kCaptions[column])) << column;
  }
}

TEST_F(ProductsTable, EachPageShowsItsOwnTwentyFiveItems) {
  struct Case {
    int items;
    int16_t page;
    int first;
    int last;
  } const cases[] = {
      {26, 1, 1, 25}, {26, 2, 26, 26}, {60, 2, 26, 50}, {60, 3, 51, 60}, {60, 4, 0, -1}};
  for (const Case& c : cases) {
    target.clear();
    nota = Invoice();
    addItems(c.items);
    int32_t next = 0;
    const int32_t top = draw(c.page, &next);
    QStringList expected;
    for (int n = c.first; n <= c.last; ++n)
      expected.append(QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(codesDrawn(), expected) << c.items << " items, page " << c.page;
    EXPECT_EQ(next, top + kFrameHeight + 90) << "the frame keeps its height";
    if (c.first == 0) continue;
    EXPECT_EQ(row(top, 1)[0], expected.first());
    EXPECT_EQ(row(top, c.last - c.first + 1)[0], expected.last());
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
  const int32_t top = draw(1);

  const auto cells = row(top, 1);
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
    double quantidade;
    const char* valor;
    const char* desconto;
    const char* unitario;
    const char* aliquotaIcm;
    std::array<const char*, 7> cells;  // columns 6 to 9, 13, 14 and 3
  } const cases[] = {
      {3, "10", "0", "3.3333", "18", {"3", "3,3333", "10,00", "", "18", "", "000"}},
      {4, "10", "0", "2.5", "17.5", {"4", "2,50", "10,00", "", "17,50", "", "000"}},
      {1, "90", "10", "100", "0", {"1", "100,00", "100,00", "10,00%", "0", "", "000"}},
      {2.5, "1234.5", "0", "493.8", "12", {"2,500", "493,80", "1.234,50", "", "12", "", "000"}},
  };
  for (const Case& c : cases) {
    InvoiceItem& item = addItem(QStringLiteral("X"));
    item.quantity = c.quantidade;
    item.netValue = Money::fromText(QString::fromLatin1(c.valor));
    item.discount = Money::fromText(QString::fromLatin1(c.desconto));
    item.grossValue = item.netValue + item.discount;
    item.grossUnitValue = Money::fromText(QString::fromLatin1(c.unitario));
    item.icmsRate = Money::fromText(QString::fromLatin1(c.aliquotaIcm));
  }
  nota.items[0].origin = 1;
  nota.items[0].icmsTaxSituation = 60;
  nota.items[1].origin = 0;
  nota.items[1].icmsTaxSituation = 60;
  const int32_t top = draw(1);

  const int columns[] = {6, 7, 8, 9, 13, 14, 3};
  for (int line = 1; line <= int(std::size(cases)); ++line) {
    const auto cells = row(top, line);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(cells[columns[i]], QString::fromUtf8(cases[line - 1].cells[i]))
          << "item " << line << ", column " << columns[i];
    }
    EXPECT_EQ(cells[12], QString()) << "no IPI value";
  }
  EXPECT_EQ(row(top, 1)[3], QStringLiteral("160"));
  EXPECT_EQ(row(top, 2)[3], QStringLiteral("060"));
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
  const int32_t top = draw(1);
  const auto first = row(top, 1);
  EXPECT_EQ(first[9], QStringLiteral("1,00"));
  EXPECT_EQ(first[3], QStringLiteral("000"));
  EXPECT_EQ(first[13], QStringLiteral("18"));
  const auto second = row(top, 2);
  for (const int column : {3, 10, 11, 13})
    EXPECT_EQ(second[column], QString()) << "column " << column;
  EXPECT_EQ(second[8], QStringLiteral("13,25"));
}

TEST_F(ProductsTable, CellsArePlacedLeftRightOrCentredInTheirColumns) {
  InvoiceItem& item = addItem(QStringLiteral("C01"));
  item.grossValue = Money::fromInteger(10);
  item.icmsRate = Money::fromInteger(18);
  item.description = QStringLiteral("DESCRICAO MUITO LONGA ").repeated(6);
  const int32_t top = draw(1);
  const double y = rowTop(top, 1);

  const Mark codigo = text(QStringLiteral("C01"));
  EXPECT_EQ(codigo.x, kOrigin);
  EXPECT_EQ(codigo.y, y);
  const Mark total = *target.findText(QStringLiteral("10,00"));
  EXPECT_NEAR(total.x + total.width, std::nearbyint(kOrigin + W * 0.65 + W * 0.07 - 60), 0.01);
  const Mark aliquota = text(QStringLiteral("18"));
  EXPECT_NEAR(aliquota.x + aliquota.width / 2, columnLeft(13) + columnWidth(13) / 2, 0.01);

  // A description wider than its column goes on over the rows below, in its column.
  QStringList lines;
  for (const Mark& mark : target.texts()) {
    if (mark.x != columnLeft(1) || mark.y < y) continue;
    EXPECT_NEAR(mark.y, y + kPitch * lines.size(), 0.01) << "row " << lines.size();
    EXPECT_LE(mark.width, columnWidth(1) - 60);
    lines << mark.text;
  }
  EXPECT_GT(lines.size(), 1);
  EXPECT_EQ(lines.join(QString()).trimmed(), item.description.trimmed()) << "nothing cut";
}

class ProductsBreakdown : public ProductsTable {
 protected:
  ProductsBreakdown() {
    InvoiceItem& roupa = addItem(QStringLiteral("C01"));
    roupa.usesSizeColour = true;
    roupa.sizeColourLines.append(makeGrade("SC", "U", 1));
    roupa.sizeColourLines.append(makeGrade("AZUL", "M", 2));
    roupa.sizeColourLines.append(makeGrade("SC", "M", 3));
    InvoiceItem& notebook = addItem(QStringLiteral("C02"));
    notebook.usesSerialNumbers = true;
    for (const auto& [serie, quantidade] : std::initializer_list<std::pair<const char*, double>>{
             {"A1", 1}, {"A2", 2}, {"A3", 1}, {"A4", 1}}) {
      notebook.sizeColourLines.append(makeGrade("", "", quantidade, serie));
    }
    addItem(QStringLiteral("C03")).serialNumber = QStringLiteral("SN123");
    addItem(QStringLiteral("C04"));
  }
  double leftOfBreakdown() const { return columnLeft(1); }
};

TEST_F(ProductsBreakdown, BreakdownLinesFollowTheirItemAtTheRowPitch) {
  const int32_t top = draw(1);

  // Breakdown lines keep the measured line height, item rows start at a whole twip.
  const auto expectLine = [&](const QString& value, int line) {
    const Mark mark = text(value);
    EXPECT_NEAR(mark.y, rowTop(top, line), 0.1) << value.toStdString();
    return mark;
  };
  expectLine(QStringLiteral("C01"), 1);
  const Mark uma = [&] {
    for (const Mark& mark : target.texts()) {
      if (mark.text == QLatin1String("1") && std::abs(mark.y - rowTop(top, 2)) < 0.1) return mark;
    }
    return Mark{};
  }();
  EXPECT_NEAR(uma.x + uma.width, std::nearbyint(kOrigin + W * 0.1 - 60), 0.01)
      << "the quantity ends at the right of the first column";
  EXPECT_EQ(expectLine(QStringLiteral("COR: AZUL TAM: M"), 3).x, leftOfBreakdown());
  expectLine(QStringLiteral("TAM: M"), 4);
  for (const Mark& mark : target.texts()) {
    EXPECT_FALSE(std::abs(mark.y - rowTop(top, 2)) < 0.1 && mark.x >= leftOfBreakdown())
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
  const int32_t top = draw(1);

  for (int line = 1; line <= 4; ++line) {
    EXPECT_EQ(row(top, line)[0], QStringLiteral("C0%1").arg(line));
  }
  for (const char* breakdown : {"COR: AZUL TAM: M", "TAM: M", "A4", "SN123"}) {
    EXPECT_FALSE(target.findText(QString::fromLatin1(breakdown))) << breakdown;
  }
}

// The rows an item's breakdown takes: colour/size lines one a grade, serial numbers and carpet
// pieces three to a line and a last line for the rest or the item's own serial number; a line
// wider than its room takes as many rows as it wraps into.
TEST_F(ProductsTable, BreakdownRowsCountEveryLineItWrapsInto) {
  const QString longSerial = QStringLiteral("SN-%1-ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789");
  struct Case {
    bool InvoiceItem::*flag;
    int grades;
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
    for (int k = 1; k <= c.grades; ++k) {
      const QString serial = c.longSerials ? longSerial.arg(k) : QStringLiteral("A%1").arg(k);
      item.sizeColourLines.append(test::makeGrade("AZUL", "M", 1, serial.toLatin1().constData()));
    }
    EXPECT_EQ(breakdownRowsOfItem(run, item), c.rows)
        << c.grades << " grades, long " << c.longSerials;
  }
}

TEST_F(ProductsBreakdown, ALongBreakdownLineContinuesOnTheFollowingRows) {
  InvoiceItem& longa = addItem(QStringLiteral("C05"));
  longa.usesSerialNumbers = true;
  QStringList serials;
  for (int k = 1; k <= 4; ++k) {
    serials << QStringLiteral("SN-%1-ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789").arg(k);
    longa.sizeColourLines.append(makeGrade("", "", 1, serials.last().toLatin1().constData()));
  }
  addItem(QStringLiteral("C06"));
  const int32_t top = draw(1);

  const int first = 11;  // the rows of C01 to C04 and their breakdowns come first
  ASSERT_EQ(row(top, first)[0], QStringLiteral("C05"));
  // Breakdown rows keep the measured line height: their tops are near, not on, whole twips.
  QStringList lines;
  for (int line = first + 1; line <= first + 4; ++line) {
    for (const Mark& mark : target.texts()) {
      if (std::abs(mark.y - rowTop(top, line)) >= 0.1 || mark.x != leftOfBreakdown()) continue;
      EXPECT_LE(mark.width, part(0.38));
      lines << mark.text;
    }
  }
  EXPECT_EQ(lines.size(), 4) << "three serials on two rows, the fourth on one";
  EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')).remove(QLatin1Char(',')),
            serials.join(QString()))
      << "every serial once, in order";
  EXPECT_EQ(row(top, first + 5)[0], QStringLiteral("C06"));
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
