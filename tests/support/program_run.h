#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace danfe::test {

struct ProgramRun {
  int exitCode = -1;  // -1: did not end in time, -2: ended by a signal
  QString out;
  QString err;
};

struct ProgramSetting {
  QString workingDirectory;  // empty: the test's own
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  QString standardInputFile{};  // empty: none
};

// Runs a program to its end (two minutes at most) and answers its exit status and both outputs.
ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const ProgramSetting& setting = {});

// The path of one of this build's programs ("danfe-pdf").
QString builtProgram(const QString& name);

// The error log of this build's programs (LOGs/Log_Err.txt beside them), from where it ended
// when this was made: what the runs since then added (other tests' runs may add theirs).
class ProgramLog {
 public:
  ProgramLog();
  QString added() const;

 private:
  qint64 start_;
};

}  // namespace danfe::test
