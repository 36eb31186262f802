#include "invoice/text_filters.h"

#include <QHash>
#include <QRegularExpression>

namespace danfe {

QString digitsOnly(const QString& text) {
  QString digits;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  return digits;
}

QString digitsAndLettersOnly(const QString& text) {
  QString kept;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) kept.append(c);
  }
  return kept;
}

QString cnpjCharactersOnly(const QString& text) {
  static const QRegularExpression cnpj(QStringLiteral("^[0-9A-Z]{12}[0-9]{2}$"));
  const QString kept = digitsAndLettersOnly(text).toUpper();
  return cnpj.match(kept).hasMatch() ? kept : digitsOnly(text);
}

QString removeAccents(const QString& text, bool keepCase) {
  static const QHash<QChar, QChar> plain = [] {
    const QString from = QStringLiteral("ÁÃÂÀáãâàÉÊÈéêèÍÌÎíìîÓÔÕÒóôõòÚÙÛÜúùûüÑñÇçºª§´");
    const QString to = QStringLiteral("AAAAaaaaEEEeeeIIIiiiOOOOooooUUUUuuuuNnCcoaP'");
    QHash<QChar, QChar> table;
    for (qsizetype i = 0; i < from.size(); ++i) table.insert(from[i], to[i]);
    return table;
  }();
  // Letter by letter, so that the length never changes.
  QString plainText = text;
  for (QChar& c : plainText)
    c = plain.value(keepCase ? c : c.toUpper(), keepCase ? c : c.toUpper());
  return plainText;
}

}  // namespace danfe
