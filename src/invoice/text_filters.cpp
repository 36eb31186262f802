#include "invoice/text_filters.h"

#include <QHash>
#include <QRegularExpression>

namespace danfe {

QString digitsOnly(const QString& sTexto) {
  QString digits;
  for (const QChar c : sTexto)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  return digits;
}

QString digitsAndLettersOnly(const QString& sTexto) {
  QString kept;
  for (const QChar c : sTexto) {
    const char16_t u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) kept.append(c);
  }
  return kept;
}

QString cnpjCharactersOnly(const QString& sTexto) {
  static const QRegularExpression cnpj(QStringLiteral("^[0-9A-Z]{12}[0-9]{2}$"));
  const QString kept = digitsAndLettersOnly(sTexto).toUpper();
  return cnpj.match(kept).hasMatch() ? kept : digitsOnly(sTexto);
}

QString removeAccents(const QString& sTexto, bool bMantemCaixa) {
  static const QHash<QChar, QChar> plain = [] {
    const QString from = QStringLiteral("ÁÃÂÀáãâàÉÊÈéêèÍÌÎíìîÓÔÕÒóôõòÚÙÛÜúùûüÑñÇçºª§´");
    const QString to = QStringLiteral("AAAAaaaaEEEeeeIIIiiiOOOOooooUUUUuuuuNnCcoaP'");
    QHash<QChar, QChar> table;
    for (qsizetype i = 0; i < from.size(); ++i) table.insert(from[i], to[i]);
    return table;
  }();
  // Letter by letter, so that the length never changes.
  QString text = sTexto;
  for (QChar& c : text)
    c = plain.value(bMantemCaixa ? c : c.toUpper(), bMantemCaixa ? c : c.toUpper());
  return text;
}

}  // namespace danfe
