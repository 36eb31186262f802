#include "render/size_colour_texts.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

SizeColourLine sizeColourLine(const char* colourName, const char* size, double quantity = 1) {
  SizeColourLine line;
  line.colourName = QString::fromUtf8(colourName);
  line.size = QString::fromUtf8(size);
  line.quantity = quantity;
  return line;
}

TEST(SizeColourTexts, ColourAndSizeLeaveOutNoColourAndOneSize) {
  const struct {
    const char* colour;
    const char* size;
    const char* text;
  } rows[] = {
      {"SC", "U", ""},        {"AZUL", "M", "COR: AZUL TAM: M"},
      {"SC", "M", "TAM: M"},  {"sc", "u", ""},
      {" SC", "G", "TAM: G"}, {"AZUL", "U", "COR: AZUL"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(sizeColourText(sizeColourLine(row.colour, row.size)), QString::fromUtf8(row.text))
        << row.colour << "/" << row.size;
  }
}

TEST(SizeColourTexts, SerialNumbersAreJoinedWithTheirQuantitiesAboveOne) {
  QString list;
  for (const auto& [serialNumber, quantity] :
       std::initializer_list<std::pair<const char*, double>>{{"A1", 1}, {"A2", 2}, {"A3", 0.5}}) {
    SizeColourLine line;
    line.serialNumber = QString::fromLatin1(serialNumber);
    line.quantity = quantity;
    appendSerialNumbers(list, line);
  }
  EXPECT_EQ(list, QStringLiteral("A1, A2(2), A3"));
}

TEST(SizeColourTexts, CarpetPiecesShowTheirCodesAsMetres) {
  SizeColourLine piece;
  piece.colour = QStringLiteral("150");
  piece.size = QStringLiteral("80");
  piece.extent = QStringLiteral("3");
  piece.quantity = 2.5;
  QString list;
  appendCarpetSizes(list, piece);
  piece.colour = QStringLiteral("1200");
  piece.quantity = 1;
  appendCarpetSizes(list, piece);
  EXPECT_EQ(list, QStringLiteral("1,50x ,80:3(2,5), 12,00x ,80:3"));
}

TEST(SizeColourTexts, QuantitiesArePlainNumbersWithTheDecimalComma) {
  EXPECT_EQ(plainQuantityText(2), QStringLiteral("2"));
  EXPECT_EQ(plainQuantityText(2.5), QStringLiteral("2,5"));
  EXPECT_EQ(plainQuantityText(1234.75), QStringLiteral("1234,75"));
  EXPECT_EQ(plainQuantityText(-3), QStringLiteral("-3"));
}

}  // namespace
}  // namespace danfe
