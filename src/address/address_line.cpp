#include "address/address_line.h"

#include "address/blanks.h"
#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"

namespace danfe {
namespace {

bool startsWith(const QString& text, QChar c) { return !text.isEmpty() && text.front() == c; }
bool endsWith(const QString& text, QChar c) { return !text.isEmpty() && text.back() == c; }

// " / " keeps a number that holds a slash of its own ("10/20") apart from the complement.
QString complementSeparator(const QString& number, const QString& complement) {
  if (startsWith(complement, u'/') || endsWith(number, u'/')) return {};
  return number.indexOf(u'/') >= 1 ? QStringLiteral(" / ") : QStringLiteral("/");
}

QString joinAddress(QString street, const QString& number, const QString& complement) {
  street = trimBlanks(street);
  if (!isBlank(number) && !startsWith(number, u',') && !endsWith(street, u',')) street += u',';
  QString line = street + u' ' + number;
  // The slash test looks at the complement as it is printed, so " /FUNDOS" gets no second one.
  const QString trimmedComplement = trimBlanks(complement);
  if (!trimmedComplement.isEmpty())
    line += complementSeparator(number, trimmedComplement) + trimmedComplement;
  return line;
}

}  // namespace

QString formatAddress(QString street, QString number, QString complement, const FieldReader& row) {
  QString line;
  guarded(routine::kFormatAddress, [&] {
    if (row && isBlank(street + number + complement)) {
      street = row(QStringLiteral("Endereco_Logradouro")).textOrEmpty();
      number = row(QStringLiteral("Endereco_Numero")).textOrEmpty();
      complement = row(QStringLiteral("Endereco_Complemento")).textOrEmpty();
    }
    line = joinAddress(street, number, complement);
  });
  return line;
}

}  // namespace danfe
