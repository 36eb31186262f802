#pragma once

#include "render/drawing_primitives.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace danfe {

// One captioned box of a row of boxes: where it starts, how wide it is, what it shows.
struct CaptionedBox {
  QString caption;
  QString value;
  int32_t left = 0;
  int32_t width = 0;
  Alignment alignment = Alignment::Left;
};

// The blocks' names in both layouts, as a text that continues in the additional data is labelled.
inline const QString kStubBlock = QStringLiteral("CANHOTO");
inline const QString kEmitterBlock = QStringLiteral("EMITENTE");
inline const QString kRecipientBlock = QStringLiteral("DESTINATÁRIO");
inline const QString kBillBlock = QStringLiteral("FATURA / DUPLICATAS");
inline const QString kTaxBlock = QStringLiteral("CÁLCULO DO IMPOSTO");
inline const QString kCarrierBlock = QStringLiteral("TRANSPORTADOR");
inline const QString kVolumesBlock = QStringLiteral("VOLUMES TRANSPORTADOS");
inline const QString kIssqnBlock = QStringLiteral("CÁLCULO DO ISSQN");

// A fraction of the usable width, rounded to a whole twip (halves to even).
int32_t widthFraction(RenderContext& run, double fraction);

// Draws the boxes of one row of the block, left to right, all at the same top and height; what
// a box cannot hold continues in the additional data under the block's name and the box's caption.
void drawBoxRow(RenderContext& run, const QString& block, int32_t top, int32_t height,
                const QList<CaptionedBox>& boxes);

// Sets the size, prints the title in italic at (X, y) with a line break and answers the top of
// the line below it.
double printTitle(RenderContext& run, const QString& title, int32_t X, int32_t y);

}  // namespace danfe
