#include "session/command_line.h"

#include "diagnostics/failure.h"

#include <QRegularExpression>

namespace danfe {
namespace {

const QString& piece(const QStringList& pieces, int index) {
  if (index >= pieces.size()) raiseFailure(errnum::kSubscriptOutOfRange);
  return pieces.at(index);
}

// A link is a whole number: blanks around it and a sign are allowed, a fraction, an exponent
// or a decimal comma are not, so that no text ever rounds to another invoice.
int32_t parseLink(const QString& text) {
  static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
  if (!wholeNumber.match(text).hasMatch()) raiseFailure(errnum::kTypeMismatch);
  bool fits = false;
  const int32_t link = text.trimmed().toInt(&fits);
  if (!fits) raiseFailure(errnum::kOverflow);
  return link;
}

}  // namespace

QString joinArguments(const QStringList& argumentsAfterProgramName) {
  return argumentsAfterProgramName.join(QLatin1Char(' '));
}

bool isEmptyCommandLine(const QString& commandLine) { return commandLine.trimmed().isEmpty(); }

PrintRequest parseCommandLine(const QString& commandLine, PrintOptions options) {
  const QStringList pieces = commandLine.split(QLatin1Char(';'));
  PrintRequest request;
  request.source = piece(pieces, 0);
  request.link = parseLink(piece(pieces, 1));
  request.erpVersion = piece(pieces, 2);
  request.options = options;
  return request;
}

}  // namespace danfe
