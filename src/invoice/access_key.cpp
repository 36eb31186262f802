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

QString modulo11CheckDigit(const QString& digits) {
  QString checkDigit;
  guarded(routine::kModulo11CheckDigit, [&] {
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
      sum += digitValue(digits[i]) * weight;
      weight = weight == 9 ? 2 : weight + 1;
    }
    const int remainder = sum % 11;
    checkDigit = QString::number(remainder < 2 ? 0 : 11 - remainder);
  });
  return checkDigit;
}

AccessKeyCheck checkAccessKey(const QString& key, int64_t invoiceNumber) {
  if (key.size() != kAccessKeyLength) return AccessKeyCheck::WrongLength;
  if (modulo11CheckDigit(key.left(kAccessKeyLength - 1)) != key.right(1))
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
