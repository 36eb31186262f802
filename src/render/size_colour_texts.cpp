#include "render/size_colour_texts.h"

#include "render/formats.h"

namespace danfe {
namespace {

QString quantityInBrackets(double quantity) {
  return quantity > 1 ? QLatin1Char('(') + plainQuantityText(quantity) + QLatin1Char(')')
                      : QString();
}

void appendPiece(QString& accumulated, const QString& piece) {
  if (!accumulated.isEmpty()) accumulated += QStringLiteral(", ");
  accumulated += piece;
}

}  // namespace

QString plainQuantityText(double quantity) {
  return QString::number(quantity, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString sizeColourText(const SizeColourLine& breakdown) {
  const QString colour = breakdown.colourName.toUpper();
  QString text = colour == QLatin1String("SC") || colour == QLatin1String(" SC")
                      ? QString()
                      : QStringLiteral("COR: ") + breakdown.colourName;
  if (breakdown.size.toUpper() != QLatin1String("U")) {
    text = (text + QStringLiteral(" TAM: ") + breakdown.size).trimmed();
  }
  return text;
}

void appendSerialNumbers(QString& accumulated, const SizeColourLine& breakdown) {
  appendPiece(accumulated, breakdown.serialNumber + quantityInBrackets(breakdown.quantity));
}

void appendCarpetSizes(QString& accumulated, const SizeColourLine& breakdown) {
  const QString mask = QStringLiteral("@,@@");
  appendPiece(accumulated, formatMask(breakdown.colour, mask) + QLatin1Char('x') +
                             formatMask(breakdown.size, mask) + QLatin1Char(':') +
                             breakdown.extent + quantityInBrackets(breakdown.quantity));
}

}  // namespace danfe
