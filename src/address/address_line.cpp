#include "address/address_line.h"

#include "address/blanks.h"
#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"

namespace danfe {
namespace {

bool startsWith(const QString& sTexto, QChar c) { return !sTexto.isEmpty() && sTexto.front() == c; }
bool endsWith(const QString& sTexto, QChar c) { return !sTexto.isEmpty() && sTexto.back() == c; }

// " / " keeps a number that holds a slash of its own ("10/20") apart from the complement.
QString complementSeparator(const QString& sNumero, const QString& sComplemento) {
  if (startsWith(sComplemento, u'/') || endsWith(sNumero, u'/')) return {};
  return sNumero.indexOf(u'/') >= 1 ? QStringLiteral(" / ") : QStringLiteral("/");
}

QString joinAddress(QString sLogradouro, const QString& sNumero, const QString& sComplemento) {
  sLogradouro = trimBlanks(sLogradouro);
  if (!isBlank(sNumero) && !startsWith(sNumero, u',') && !endsWith(sLogradouro, u','))
    sLogradouro += u',';
  QString sLinha = sLogradouro + u' ' + sNumero;
  // The slash test looks at the complement as it is printed, so " /FUNDOS" gets no second one.
  const QString sComplementoAparado = trimBlanks(sComplemento);
  if (!sComplementoAparado.isEmpty())
    sLinha += complementSeparator(sNumero, sComplementoAparado) + sComplementoAparado;
  return sLinha;
}

}  // namespace

QString formatAddress(QString sLogradouro, QString sNumero, QString sComplemento,
                      const FieldReader& rsRegistro) {
  QString sLinha;
  guarded(routine::kFormatAddress, [&] {
    if (rsRegistro && isBlank(sLogradouro + sNumero + sComplemento)) {
      sLogradouro = rsRegistro(QStringLiteral("Endereco_Logradouro")).textOrEmpty();
      sNumero = rsRegistro(QStringLiteral("Endereco_Numero")).textOrEmpty();
      sComplemento = rsRegistro(QStringLiteral("Endereco_Complemento")).textOrEmpty();
    }
    sLinha = joinAddress(sLogradouro, sNumero, sComplemento);
  });
  return sLinha;
}

}  // namespace danfe
