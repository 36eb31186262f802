#include "styling/column_combo_box.h"
#include "styling/numeric_edit.h"

#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace danfe {
namespace {

TEST(NumericEdit, ShowsNumbersWithBrazilianMarksAndTwoToThreeDecimals) {
  const struct {
    double number;
    const char* shown;
  } cases[] = {
      {0, "0,00"},     {12.5, "12,50"},   {1234.5, "1.234,50"},
      {10.5, "10,50"}, {0.125, "0,125"},  {1234.5678, "1.234,568"},
      {-3, "-3,00"},   {-0.0001, "0,00"}, {1234567.25, "1.234.567,25"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumericEdit::formatNumber(c.number), c.shown) << c.number;
}

TEST(LeadingNumber, ReadsTheNumberAtTheStartOfAText) {
  const struct {
    const char* text;
    double number;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"12.5", 12.5},
      {"12,5", 12.5},
      {"12,50", 12.5},
      {"1.234,5", 1234.5},
      {"1.234", 1.234},
      {"1.2.3", 1.2},
      {" 1 2 , 5 kg", 12.5},
      {"-3,5", -3.5},
      {"+7", 7},
      {"12kg", 12},
      {",5", 0.5},
      {".", 0},
      {"-", 0},
      {" 0,00", 0},
      {"1.234.567,25", 1234567.25},
      {"12,5,3", 12.5},
      {"٣", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.number) << c.text;
}

TEST(LeadingNumber, ReadsBackEveryShownNumber) {
  for (double number : {0.0, 0.125, 12.5, 10.5, 1234.5, 999.999, 1234567.25, -3.0, 80000.0})
    EXPECT_DOUBLE_EQ(leadingNumber(NumericEdit::formatNumber(number)), number) << number;
}

TEST(NumericEdit, ReformatsWhatTheOperatorTypedWhenTheEditEnds) {
  NumericEdit edit;
  edit.setText(QString());
  QTest::keyClicks(&edit, QStringLiteral("1234,5"));
  EXPECT_EQ(edit.text(), "1234,5");
  EXPECT_DOUBLE_EQ(edit.value(), 1234.5);
  emit edit.editingFinished();
  EXPECT_EQ(edit.text(), "1.234,50");
}

TEST(NumericEdit, RefusesKeysThatMakeNoNumber) {
  NumericEdit edit;
  edit.setText(QString());
  QTest::keyClicks(&edit, QStringLiteral("1a2,3,4x5678"));
  EXPECT_EQ(edit.text(), "12,345");
}

TEST(ColumnComboBox, SplitsEntriesAndSelectsByKey) {
  ColumnComboBox list;
  list.addEntry(" (Nenhuma)" + list.columnDelimiter() + "-1");
  list.addEntry("Transportes Silva; Filial" + list.columnDelimiter() + "12");
  list.addEntry("Sem código" + list.columnDelimiter());
  list.addEntry("Só texto");
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(list.itemText(1), "Transportes Silva; Filial");
  EXPECT_EQ(list.keyAt(0), "-1");
  EXPECT_EQ(list.keyAt(2), "");
  EXPECT_EQ(list.keyAt(3), "");
  EXPECT_EQ(list.listIndex(), 0);

  list.setKeyValue("12");
  EXPECT_EQ(list.listIndex(), 1);
  EXPECT_EQ(list.currentText(), "Transportes Silva; Filial");
  EXPECT_EQ(list.keyValue(), "12");

  list.setKeyValue("99");
  EXPECT_EQ(list.listIndex(), -1);
  EXPECT_EQ(list.keyValue(), "");
  EXPECT_EQ(list.currentText(), "");

  list.setListIndex(-5);
  EXPECT_EQ(list.listIndex(), -1);
  list.removeAll();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.keyValue(), "");
}

// The code stays the entry's data: the operator sees the names only, however long.
TEST(ColumnComboBox, ShowsTheTextsOnlyWhenItDropsDown) {
  ColumnComboBox list;
  list.resize(120, 22);
  list.addEntry(" (Nenhuma)" + list.columnDelimiter() + "-1");
  list.addEntry("Transportadora de nome comprido" + list.columnDelimiter() + "123456");
  list.show();
  list.showPopup();
  auto* view = qobject_cast<QTreeView*>(list.view());
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isColumnHidden(0));
  EXPECT_TRUE(view->isColumnHidden(1));
  EXPECT_GE(view->width(), view->columnWidth(0));
  EXPECT_EQ(list.itemText(1), "Transportadora de nome comprido");
  EXPECT_EQ(list.keyAt(1), "123456");
  list.hidePopup();
}

TEST(ColumnComboBox, ShowsTheFieldBackgroundWhenClosed) {
  ColumnComboBox list;
  list.resize(200, 24);
  QPalette palette = list.palette();
  palette.setColor(QPalette::Base, QColor(255, 255, 192));
  list.setPalette(palette);
  list.addEntry("W" + list.columnDelimiter() + "1");
  const QImage closed = list.grab().toImage();
  EXPECT_EQ(closed.pixelColor(150, 12), QColor(255, 255, 192));
  // The selected entry's text is drawn: some dark pixels near the left edge.
  int dark = 0;
  for (int x = 2; x < 40; ++x)
    for (int y = 2; y < 22; ++y) dark += closed.pixelColor(x, y).lightness() < 128;
  EXPECT_GT(dark, 5);
}

}  // namespace
}  // namespace danfe
