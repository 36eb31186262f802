#include "lower_blocks_fixture.h"
#include "render/lower_blocks.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::makeSizeColourLine;
using test::Mark;

class PackingList : public test::LowerBlocks {
 protected:
  PackingList() {
    invoice.number = 4321;
    invoice.recipient.name = QStringLiteral("LOJA DO CENTRO LTDA");
    target.setFontSize(8);
  }

  double itemLineOf(const QString& code) { return text(code).y; }
  InvoiceItem& flagged(const char* code, bool InvoiceItem::*flag) {
    InvoiceItem& item = addItem(QString::fromLatin1(code));
    item.*flag = true;
    return item;
  }
  static void addSerials(InvoiceItem& item,
                         std::initializer_list<std::pair<const char*, double>> serials) {
    for (const auto& [serialNumber, quantity] : serials)
      item.sizeColourLines.append(makeSizeColourLine("", "", quantity, serialNumber));
  }
};

TEST_F(PackingList, ColourAndSizeItemsListOneLineASizeBelowTheirItem) {
  InvoiceItem& shirt = flagged("CAM01", &InvoiceItem::usesSizeColour);
  shirt.quantity = 3;
  shirt.sizeColourLines.append(makeSizeColourLine("AZUL", "M", 2));
  shirt.sizeColourLines.append(makeSizeColourLine("SC", "U", 1));
  addItem(QStringLiteral("SEMGRADE"));
  drawPackingList(run);

  const double l12 = lineHeightAt(12);
  const double l10 = lineHeightAt(10);
  const Mark title = text(QStringLiteral("Romaneio da NFe No. 4321"));
  EXPECT_EQ(title.y, 0);
  EXPECT_TRUE(title.bold);
  EXPECT_EQ(title.fontSize, 12);
  EXPECT_EQ(text(QStringLiteral("Para: LOJA DO CENTRO LTDA")).y, l12);

  const double captions = 2 * l12 + 2 * l10;
  const struct {
    const char* text;
    double x;
    double y;
  } expected[] = {
      {"Código", 0, captions},
      {"Descrição", 2160, captions},
      {"Quantidade", 7200, captions},
      {"CAM01", 0, captions + l10},
      {"PRODUTO CAM01", 2160, captions + l10},
      {"3", 7200, captions + l10},
      {"2", 1980 - target.textWidth(QStringLiteral("2")), captions + 3 * l10},
      {"COR: AZUL TAM: M", 2160, captions + 3 * l10},
      {"1", 1980 - target.textWidth(QStringLiteral("1")), captions + 4 * l10},
  };
  const QList<Mark> marks = target.texts();
  ASSERT_EQ(marks.size(), 2 + qsizetype(std::size(expected))) << "the plain item is left out";
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Mark& mark = marks[qsizetype(i) + 2];
    EXPECT_EQ(mark.text, QString::fromUtf8(expected[i].text));
    EXPECT_NEAR(mark.x, expected[i].x, 0.01) << expected[i].text;
    EXPECT_NEAR(mark.y, expected[i].y, 0.01) << expected[i].text;
    EXPECT_EQ(mark.fontSize, 10);
    EXPECT_FALSE(mark.bold);
  }
  EXPECT_EQ(target.pages(), 1);
}

TEST_F(PackingList, SerialNumbersWrapUnderTheItemLine) {
  addSerials(flagged("NB01", &InvoiceItem::usesSerialNumbers), {{"A1", 1}, {"A2", 3}, {"A3", 1}});
  InvoiceItem& printer = flagged("IMP1", &InvoiceItem::asksSerialNumbers);
  addSerials(printer, {{"BRB8H01234", 1}});
  InvoiceItem& serialItem = flagged("NB02", &InvoiceItem::usesSerialNumbers);
  for (int n = 1; n <= 40; ++n)
    serialItem.sizeColourLines.append(makeSizeColourLine(
        "", "", 1, QStringLiteral("SN%1").arg(n, 6, 10, QLatin1Char('0')).toLatin1().constData()));
  drawPackingList(run);

  const double l10 = lineHeightAt(10);
  const Mark list = text(QStringLiteral("A1, A2(3), A3 "));
  EXPECT_EQ(list.x, 2160);
  EXPECT_NEAR(list.y, itemLineOf(QStringLiteral("NB01")) + l10, 0.01) << "directly under the item";
  EXPECT_NEAR(text(QStringLiteral("BRB8H01234 ")).y, itemLineOf(QStringLiteral("IMP1")) + l10, 0.01)
      << "a product that asks for serial numbers is listed too";

  QStringList wrapped;
  for (const Mark& mark : target.texts()) {
    if (mark.y > itemLineOf(QStringLiteral("NB02"))) {
      EXPECT_EQ(mark.x, 2160);
      EXPECT_LE(mark.width, W - 2160);
      wrapped.append(mark.text);
    }
  }
  EXPECT_GT(wrapped.size(), 1);
  EXPECT_TRUE(wrapped.join(QString()).startsWith(QStringLiteral("SN000001, SN000002, ")));
  EXPECT_TRUE(wrapped.join(QString()).endsWith(QStringLiteral("SN000040 "))) << "nothing dropped";
}

TEST_F(PackingList, LongDescriptionsAndSizeColourLinesContinueUnderThemselves) {
  InvoiceItem& shirt = flagged("CAM01", &InvoiceItem::usesSizeColour);
  QStringList words;
  for (int n = 1; n <= 20; ++n) words << QStringLiteral("PALAVRA%1").arg(n);
  shirt.description = words.join(QLatin1Char(' '));
  shirt.sizeColourLines.append(makeSizeColourLine("AZUL", "M", 2));
  const QString colourName =
      QStringLiteral("AZUL ") + QStringLiteral("CELESTE ").repeated(20).trimmed();
  shirt.sizeColourLines.append(makeSizeColourLine(colourName.toUtf8().constData(), "G", 1));
  drawPackingList(run);

  const double l10 = lineHeightAt(10);
  QStringList lines;
  double below = itemLineOf(QStringLiteral("CAM01"));
  for (const Mark& mark : target.texts()) {
    if (!mark.text.startsWith(QLatin1String("PALAVRA"))) continue;
    EXPECT_EQ(mark.x, 2160);
    EXPECT_LE(mark.x + mark.width, 7200) << "clear of the quantity";
    EXPECT_NEAR(mark.y, below, 0.01);
    below = mark.y + l10;
    lines << mark.text.trimmed();
  }
  EXPECT_GT(lines.size(), 1);
  EXPECT_EQ(lines.join(QLatin1Char(' ')), shirt.description) << "every word once, in order";
  EXPECT_NEAR(text(QStringLiteral("COR: AZUL TAM: M")).y, below + l10, 0.01)
      << "the grade follows the description after the empty line";
  QStringList colour;
  for (const Mark& mark : target.texts()) {
    if (mark.y <= text(QStringLiteral("COR: AZUL TAM: M")).y || mark.x != 2160) continue;
    EXPECT_LE(mark.width, W - 2160);
    colour << mark.text.trimmed();
  }
  EXPECT_GT(colour.size(), 1);
  EXPECT_EQ(colour.join(QLatin1Char(' ')),
            QStringLiteral("COR: ") + colourName + QStringLiteral(" TAM: G"))
      << "a colour wider than the sheet goes on under itself";
}

TEST_F(PackingList, ItemsWithoutBreakdownShowTheirLineOrNothing) {
  addItem(QStringLiteral("SEM")).serialNumber = QStringLiteral("NAO1");
  flagged("TAP1", &InvoiceItem::isCarpet).serialNumber = QStringLiteral("NAO2");
  drawPackingList(run);

  EXPECT_EQ(texts(), (QStringList{QStringLiteral("Romaneio da NFe No. 4321"),
                                  QStringLiteral("Para: LOJA DO CENTRO LTDA"),
                                  QStringLiteral("Código"), QStringLiteral("Descrição"),
                                  QStringLiteral("Quantidade"), QStringLiteral("TAP1"),
                                  QStringLiteral("PRODUTO TAP1"), QStringLiteral("1")}))
      << "a flagged item without grades keeps its captions and line, its own serial is not listed";

  target.clear();
  invoice = Invoice();
  invoice.number = 4321;
  addItem(QStringLiteral("SEM"));
  drawPackingList(run);
  EXPECT_EQ(target.texts().size(), 2) << "only the two title lines";
}

TEST_F(PackingList, ALongListGoesOnToANewSheetInsteadOfOffThePage) {
  InvoiceItem& shirt = flagged("CAM01", &InvoiceItem::usesSizeColour);
  for (int n = 1; n <= 90; ++n) shirt.sizeColourLines.append(makeSizeColourLine("AZUL", "M", n));
  flagged("CAM02", &InvoiceItem::usesSizeColour)
      .sizeColourLines.append(makeSizeColourLine("VERDE", "G", 1));
  drawPackingList(run);

  EXPECT_EQ(target.pages(), 2);
  const double l10 = lineHeightAt(10);
  int quantities = 0;
  for (const Mark& mark : target.texts()) {
    EXPECT_LE(mark.y + l10, target.scaleHeight() + 0.01) << mark.text.toStdString();
    quantities += mark.text == QLatin1String("COR: AZUL TAM: M");
  }
  EXPECT_EQ(quantities, 90) << "every grade line is drawn";
  EXPECT_EQ(text(QStringLiteral("COR: VERDE TAM: G")).page, 2);
}

}  // namespace
}  // namespace danfe
