#include "render/size_colour_texts.h"

#include "render/formats.h"

namespace danfe {
namespace {

QString quantidadeEntreParenteses(double quantity) {
  return quantity > 1 ? QLatin1Char('(') + plainQuantityText(quantity) + QLatin1Char(')')
                      : QString();
}

void acrescenta(QString& sAcumulado, const QString& peca) {
  if (!sAcumulado.isEmpty()) sAcumulado += QStringLiteral(", ");
  sAcumulado += peca;
}

}  // namespace

QString plainQuantityText(double quantity) {
  return QString::number(quantity, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString sizeColourText(const SizeColourLine& objGrade) {
  const QString cor = objGrade.colourName.toUpper();
  QString texto = cor == QLatin1String("SC") || cor == QLatin1String(" SC")
                      ? QString()
                      : QStringLiteral("COR: ") + objGrade.colourName;
  if (objGrade.size.toUpper() != QLatin1String("U")) {
    texto = (texto + QStringLiteral(" TAM: ") + objGrade.size).trimmed();
  }
  return texto;
}

void appendSerialNumbers(QString& sAcumulado, const SizeColourLine& objGrade) {
  acrescenta(sAcumulado, objGrade.serialNumber + quantidadeEntreParenteses(objGrade.quantity));
}

void appendCarpetSizes(QString& sAcumulado, const SizeColourLine& objGrade) {
  const QString mascara = QStringLiteral("@,@@");
  acrescenta(sAcumulado, formatMask(objGrade.colour, mascara) + QLatin1Char('x') +
                             formatMask(objGrade.size, mascara) + QLatin1Char(':') +
                             objGrade.extent + quantidadeEntreParenteses(objGrade.quantity));
}

}  // namespace danfe
