#include "invoice/access_key.h"

#include "diagnostics/error_path.h"
#include "diagnostics/failure.h"
#include "diagnostics/legacy_routines.h"

namespace danfe {
namespace {

int digitValue(QChar c) {
  const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
  const bool capital = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
  if (!digit && !capital) raiseFailure(errnum::kTypeMismatch);
  return c.unicode() - '0';
}

}  // namespace

QString modulo11CheckDigit(const QString& sDigitos) {
  QString digito;
  guarded(routine::kModulo11CheckDigit, [&] {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = sDigitos.size() - 1; i >= 0; --i) {
      soma += digitValue(sDigitos[i]) * peso;
      peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    digito = QString::number(resto < 2 ? 0 : 11 - resto);
  });
  return digito;
}

AccessKeyCheck checkAccessKey(const QString& key, int64_t invoiceNumber) {
  if (key.size() != kTamanhoChave) return AccessKeyCheck::WrongLength;
  if (modulo11CheckDigit(key.left(kTamanhoChave - 1)) != key.right(1))
    return AccessKeyCheck::WrongCheckDigit;
  // Places 26 to 34 hold the invoice number, zero-filled to nine digits.
  return key.mid(25, 9).toLongLong() == invoiceNumber ? AccessKeyCheck::Valid
                                                      : AccessKeyCheck::OtherInvoice;
}

QString otherInvoiceKeyMessage() {
  return QStringLiteral("A chave da NFe não pertence a esta nota.");
}

// Keys may hold letters since alphanumeric CNPJs, so the message counts characters.
QString invalidKeyMessage(int64_t invoiceNumber) {
  return QStringLiteral(
             "A chave da NFe da nota número %1 não é válida: são 44 caracteres, o último o "
             "dígito verificador.")
      .arg(invoiceNumber, 6, 10, QLatin1Char('0'));
}

}  // namespace danfe
