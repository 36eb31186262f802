#include "support/pdf_queue.h"

#include "support/pdf_tools.h"
#include "support/program_run.h"

#include <QDeadlineTimer>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace danfe::test {

bool pdfQueueAvailable() {
  return runProgram(QStringLiteral("lpstat"), {QStringLiteral("-v"), QLatin1String(kPdfQueue)})
             .exitCode == 0;
}

QDir cupsPdfFolder() {
  const passwd* user = getpwuid(getuid());
  return QDir(QString::fromLocal8Bit(user ? user->pw_dir : "") + QStringLiteral("/PDF"));
}

QStringList queuedPdfs() {
  return cupsPdfFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

QString waitForQueuedPdf(const QRegularExpression& name, const QStringList& before) {
  QDeadlineTimer deadline(90000);
  while (!deadline.hasExpired()) {
    for (const QString& file : queuedPdfs()) {
      const QString path = cupsPdfFolder().filePath(file);
      if (name.match(file).hasMatch() && !before.contains(file) && !pdfPageTexts(path).isEmpty())
        return path;
    }
    QThread::msleep(200);
  }
  return {};
}

}  // namespace danfe::test
