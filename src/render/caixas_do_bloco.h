#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>

namespace danfe {

// One captioned box of a block laid out as rows of boxes: its left edge and width are
// fractions of the usable width, its row counts from the block's first row of boxes.
struct CaixaDoBloco {
  const char* legenda;  // UTF-8
  QString valor;
  double esquerda;
  double largura;
  int32_t alinhamento;
  int linha = 0;
};

// The block's title at (X, y) in small italics; returns the top of its first row of boxes.
int32_t fImprimeTituloDoBloco(int32_t X, int32_t y, const QString& titulo);

// Draws the boxes, each 420 high, with the block's rows starting at y.
void sImprimeCaixasDoBloco(int32_t X, int32_t y, std::initializer_list<CaixaDoBloco> caixas);

// A fraction of the usable width in whole twips, halves to the even neighbour.
int32_t fParteDaLargura(double fracao);

}  // namespace danfe
