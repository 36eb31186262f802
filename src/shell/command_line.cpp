#include "shell/command_line.h"

#include "diagnostics/failure.h"
#include "diagnostics/process_values.h"
#include "diagnostics/value.h"

namespace danfe {
namespace {

const QString& piece(const QStringList& pieces, int index) {
  if (index >= pieces.size()) raiseFailure(errnum::kSubscriptOutOfRange);
  return pieces.at(index);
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
  values.vLink = Value(piece(pieces, 1)).toInt32();
  values.sVersaoArvel = piece(pieces, 2);
}

}  // namespace danfe
