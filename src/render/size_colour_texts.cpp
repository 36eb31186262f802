#include "render/textos_grade.h"

#include "render/formats.h"

namespace danfe {
namespace {

QString quantidadeEntreParenteses(double quantity) {
  return quantity > 1 ? QLatin1Char('(') + fTextoQuantidadeSimples(quantity) + QLatin1Char(')')
                      : QString();
}

void acrescenta(QString& sAcumulado, const QString& peca) {
  if (!sAcumulado.isEmpty()) sAcumulado += QStringLiteral(", ");
  sAcumulado += peca;
}

}  // namespace

QString fTextoQuantidadeSimples(double quantity) {
  return QString::number(quantity, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString fTextoCorTamanho(const ClassGrade& objGrade) {
  const QString cor = objGrade.DescricaoCor.toUpper();
  QString texto = cor == QLatin1String("SC") || cor == QLatin1String(" SC")
                      ? QString()
                      : QStringLiteral("COR: ") + objGrade.DescricaoCor;
  if (objGrade.Tamanho.toUpper() != QLatin1String("U")) {
    texto = (texto + QStringLiteral(" TAM: ") + objGrade.Tamanho).trimmed();
  }
  return texto;
}

void sAcrescentaSerie(QString& sAcumulado, const ClassGrade& objGrade) {
  acrescenta(sAcumulado, objGrade.Numero_serie + quantidadeEntreParenteses(objGrade.Quantidade));
}

void sAcrescentaTapete(QString& sAcumulado, const ClassGrade& objGrade) {
  const QString mascara = QStringLiteral("@,@@");
  acrescenta(sAcumulado, formatMask(objGrade.Cor, mascara) + QLatin1Char('x') +
                             formatMask(objGrade.Tamanho, mascara) + QLatin1Char(':') +
                             objGrade.Extensao + quantidadeEntreParenteses(objGrade.Quantidade));
}

}  // namespace danfe
