#pragma once

#include "render/rotinas_danfe.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace danfe {

// One captioned box of a row of boxes: where it starts, how wide it is, what it shows.
struct Caixa {
  QString caption;
  QString value;
  int32_t left = 0;
  int32_t width = 0;
  int32_t alignment = kAlinhaEsquerda;
};

// A fraction of the usable width, rounded to a whole twip (halves to even).
int32_t fracaoDaLargura(RenderContext& run, double fraction);

// Draws the boxes of one row, left to right, all at the same top and height.
void sImprimeCaixas(RenderContext& run, int32_t top, int32_t height, const QList<Caixa>& caixas);

// Sets the size, prints the title in italic at (X, y) with a line break and answers the top of
// the line below it.
double sImprimeTitulo(RenderContext& run, const QString& title, int32_t X, int32_t y);

}  // namespace danfe
