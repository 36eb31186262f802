#include "session/command_line.h"

#include "diagnostics/failure.h"
#include "diagnostics/process_values.h"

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

void assignCommandLine(const QString& commandLine) {
  const QStringList pieces = commandLine.split(QLatin1Char(';'));
  ProcessValues& values = processValues();
  values.sPathNameDB = piece(pieces, 0);
  values.vLink = parseLink(piece(pieces, 1));
  values.sVersaoArvel = piece(pieces, 2);
}

}  // namespace danfe
