#include "support/program_run.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace danfe::test {

ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const ProgramSetting& setting) {
  QProcess process;
  process.setProcessEnvironment(setting.environment);
  if (!setting.workingDirectory.isEmpty()) process.setWorkingDirectory(setting.workingDirectory);
  if (!setting.standardInputFile.isEmpty()) process.setStandardInputFile(setting.standardInputFile);
  process.start(program, arguments);
  ProgramRun result;
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    return result;
  }
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

QString builtProgram(const QString& name) {
  return QStringLiteral(DANFE_BINARY_DIR "/bin/") + name;
}

namespace {

QString programLogFile() { return QStringLiteral(DANFE_BINARY_DIR "/bin/LOGs/Log_Err.txt"); }

}  // namespace

ProgramLog::ProgramLog() : start_(QFileInfo(programLogFile()).size()) {}

QString ProgramLog::added() const {
  QFile log(programLogFile());
  if (!log.open(QIODevice::ReadOnly) || !log.seek(start_)) return {};
  return QString::fromUtf8(log.readAll());
}

}  // namespace danfe::test
