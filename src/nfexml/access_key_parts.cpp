#include "nfexml/access_key_parts.h"

#include "invoice/access_key.h"

#include <QRegularExpression>

namespace danfe {
namespace {

QString padded(const QString& text, int width) {
  return text.rightJustified(width, QLatin1Char('0'));
}

struct Part {
  const char* name;  // UTF-8
  int at;
  int size;
  QString expected;
};

}  // namespace

QString accessKeyDisagreement(const QString& key, const AccessKeyFacts& facts) {
  // Letters only where the emitter's CNPJ may hold them: its first twelve positions.
  static const QRegularExpression form(QStringLiteral("^[0-9]{6}[0-9A-Z]{12}[0-9]{26}$"));
  if (key.size() != kAccessKeyLength || !form.match(key).hasMatch())
    return QStringLiteral("a chave de acesso \"%1\" não tem 44 caracteres no formato da NF-e.")
        .arg(key);
  const QString digit = modulo11CheckDigit(key.left(kAccessKeyLength - 1));
  if (digit != key.right(1))
    return QStringLiteral("o dígito verificador da chave de acesso %1 não confere (calculado %2).")
        .arg(key, digit);
  const QString document = facts.cnpj.isEmpty() ? padded(facts.cpf, 14) : facts.cnpj;
  const Part parts[] = {
      {"UF (cUF)", 0, 2, facts.stateCode},
      {"ano e mês de emissão (dhEmi)", 2, 4, facts.emitted.toString(QStringLiteral("yyMM"))},
      {"CNPJ/CPF do emitente", 6, 14, document},
      {"modelo (mod)", 20, 2, facts.model},
      {"série (serie)", 22, 3, padded(facts.series, 3)},
      {"número (nNF)", 25, 9, padded(QString::number(facts.number), 9)},
      {"tipo de emissão (tpEmis)", 34, 1, facts.emissionType},
      {"código numérico (cNF)", 35, 8, padded(facts.numericCode, 8)},
      {"dígito verificador (cDV)", 43, 1, facts.checkDigit},
  };
  for (const Part& part : parts) {
    const QString inKey = key.mid(part.at, part.size);
    if (inKey != part.expected)
      return QStringLiteral(
                 "a chave de acesso não confere com a nota: %1 é %2 na chave e %3 na nota.")
          .arg(QString::fromUtf8(part.name), inKey,
               part.expected.isEmpty() ? QStringLiteral("vazio") : part.expected);
  }
  return {};
}

}  // namespace danfe
