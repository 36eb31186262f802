#include "render/size_colour_texts.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

SizeColourLine grade(const char* descricaoCor, const char* tamanho, double quantidade = 1) {
  SizeColourLine objGrade;
  objGrade.colourName = QString::fromUtf8(descricaoCor);
  objGrade.size = QString::fromUtf8(tamanho);
  objGrade.quantity = quantidade;
  return objGrade;
}

TEST(TextosGrade, ColourAndSizeLeaveOutNoColourAndOneSize) {
  const struct {
    const char* cor;
    const char* tamanho;
    const char* texto;
  } casos[] = {
      {"SC", "U", ""},        {"AZUL", "M", "COR: AZUL TAM: M"},
      {"SC", "M", "TAM: M"},  {"sc", "u", ""},
      {" SC", "G", "TAM: G"}, {"AZUL", "U", "COR: AZUL"},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(sizeColourText(grade(caso.cor, caso.tamanho)), QString::fromUtf8(caso.texto))
        << caso.cor << "/" << caso.tamanho;
  }
}

TEST(TextosGrade, SerialNumbersAreJoinedWithTheirQuantitiesAboveOne) {
  QString lista;
  for (const auto& [serie, quantidade] :
       std::initializer_list<std::pair<const char*, double>>{{"A1", 1}, {"A2", 2}, {"A3", 0.5}}) {
    SizeColourLine objGrade;
    objGrade.serialNumber = QString::fromLatin1(serie);
    objGrade.quantity = quantidade;
    appendSerialNumbers(lista, objGrade);
  }
  EXPECT_EQ(lista, QStringLiteral("A1, A2(2), A3"));
}

TEST(TextosGrade, CarpetPiecesShowTheirCodesAsMetres) {
  SizeColourLine peca;
  peca.colour = QStringLiteral("150");
  peca.size = QStringLiteral("80");
  peca.extent = QStringLiteral("3");
  peca.quantity = 2.5;
  QString lista;
  appendCarpetSizes(lista, peca);
  peca.colour = QStringLiteral("1200");
  peca.quantity = 1;
  appendCarpetSizes(lista, peca);
  EXPECT_EQ(lista, QStringLiteral("1,50x ,80:3(2,5), 12,00x ,80:3"));
}

TEST(TextosGrade, QuantitiesArePlainNumbersWithTheDecimalComma) {
  EXPECT_EQ(plainQuantityText(2), QStringLiteral("2"));
  EXPECT_EQ(plainQuantityText(2.5), QStringLiteral("2,5"));
  EXPECT_EQ(plainQuantityText(1234.75), QStringLiteral("1234,75"));
  EXPECT_EQ(plainQuantityText(-3), QStringLiteral("-3"));
}

}  // namespace
}  // namespace danfe
