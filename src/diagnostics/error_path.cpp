#include "diagnostics/error_path.h"

#include "diagnostics/legacy_routines.h"
#include "diagnostics/message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace danfe {
namespace {

std::function<QDateTime()>& logClock() {
  static std::function<QDateTime()> clock;
  return clock;
}

QDateTime now() { return logClock() ? logClock()() : QDateTime::currentDateTime(); }

QString withTrailingSeparator(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

FailureWatch*& innermostWatch() {
  thread_local FailureWatch* watch = nullptr;
  return watch;
}

// The log folder's parent may be missing only under the user's state folder, which is
// created whole.
QString logFolder() {
  if (logBaseFolder().trimmed().isEmpty()) {
    const QString program = executableFolder();
    logBaseFolder() = defaultLogBase(program, programFolderTakesLog(program));
    QDir().mkpath(logBaseFolder());
  }
  return withTrailingSeparator(logBaseFolder()) + QStringLiteral("LOGs/");
}

Failure failureOf(const QFile& file) {
  switch (file.error()) {
    case QFileDevice::PermissionsError: return Failure(errnum::kPermissionDenied);
    case QFileDevice::ResourceError: return Failure(errnum::kDiskFull);
    case QFileDevice::OpenError:
      return QFileInfo(file.fileName()).dir().exists() ? Failure(errnum::kPermissionDenied)
                                                       : Failure(errnum::kPathNotFound);
    default: return Failure(errnum::kPathFileAccess, file.errorString());
  }
}

void createLogFolder(const QString& folder) {
  createFolder(folder);
  if (folderExists(folder)) return;
  QFileInfo parent(QDir::cleanPath(folder + QStringLiteral("/..")));
  raiseFailure(parent.isDir() ? errnum::kPermissionDenied : errnum::kPathNotFound);
}

[[noreturn]] void raiseNotARegularFile(const QString& path) {
  raiseFailure(
      errnum::kPathFileAccess,
      QStringLiteral("O log %1 não é um arquivo comum").arg(QDir::toNativeSeparators(path)));
}

// The log's file opened to append, never truncated (a log its user may write but not read
// keeps its history too), and only when it is a regular file: a FIFO in its place would hold
// the run in open() until a reader came, and the open does not wait for one.
int openLogFile(const QString& path) {
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) raiseNotARegularFile(path);
  const int fd = ::open(QFile::encodeName(path).constData(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    if (error == ENXIO) raiseNotARegularFile(path);  // a FIFO without a reader
    if (error == EACCES || error == EPERM || error == EROFS)
      raiseFailure(errnum::kPermissionDenied);
    if (error == ENOENT || error == ENOTDIR) raiseFailure(errnum::kPathNotFound);
    raiseFailure(errnum::kPathFileAccess, QString::fromLocal8Bit(std::strerror(error)));
  }
  struct stat file {};
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
    ::close(fd);
    raiseNotARegularFile(path);
  }
  return fd;
}

void appendLine(const QString& path, const QByteArray& line) {
  QFile file;
  if (!file.open(openLogFile(path), QIODevice::Append, QFileDevice::AutoCloseHandle))
    throw failureOf(file);
  if (file.write(line) != line.size() || !file.flush()) {
    const Failure failure = failureOf(file);
    file.close();
    throw failure;
  }
}

void showFailure(const Failure& failure, const QString& routineName) {
  showMessage(MessageIcon::Error,
              failure.message() + QStringLiteral("! (") + routineName + QLatin1Char(')'));
}

}  // namespace

QString& logBaseFolder() {
  static QString base;
  return base;
}

QString executableFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

QString executableBaseName() {
  const QString path = QCoreApplication::instance()
                           ? QCoreApplication::applicationFilePath()
                           : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return QFileInfo(path).completeBaseName();
}

void setLogClock(std::function<QDateTime()> clock) { logClock() = std::move(clock); }

void appendToLog(const QString& logName, const QString& text, bool withTimestamp) {
  try {
    const QString folder = logFolder();
    createLogFolder(folder);
    const QString path = folder + QStringLiteral("Log_") + logName + QStringLiteral(".txt");
    QString line;
    if (withTimestamp)
      line = now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + QLatin1Char(' ');
    line += text + QStringLiteral("\r\n");
    appendLine(path, line.toUtf8());
  } catch (const Failure& failure) {
    showFailure(failure, routine::kAppendToLog);
  }
}

bool programFolderTakesLog(const QString& programFolder) {
  const QString folder = withTrailingSeparator(programFolder);
  // An installed program (share/danfe beside its bin folder) never writes into bin, even as root.
  if (QFileInfo(folder + QStringLiteral("../share/danfe")).isDir()) return false;
  const QFileInfo logs(folder + QStringLiteral("LOGs"));
  return logs.exists() ? logs.isDir() && logs.isWritable() : QFileInfo(programFolder).isWritable();
}

QString defaultLogBase(const QString& programFolder, bool programFolderTakesLog) {
  if (programFolderTakesLog) return programFolder;
  // A relative state folder is to be ignored, as for every XDG base folder.
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return withTrailingSeparator(state) + QStringLiteral("danfe");
}

void showAndLogError(const QString& message, const QString& routineName) {
  try {
    showMessage(MessageIcon::Error,
                message + QStringLiteral("!\r\n(") + routineName + QLatin1Char(')'));
    const QString exe = executableBaseName();
    if (exe.isEmpty()) raiseFailure(errnum::kFileNotFound);
    appendToLog(
        QStringLiteral("Err"),
        message + QStringLiteral("! (") + exe + QLatin1Char(':') + routineName + QLatin1Char(')'),
        true);
  } catch (const Failure& failure) {
    showFailure(failure, routine::kShowAndLogError);
  }
}

void reportFailure(const Failure& failure, const QString& routineName) {
  for (FailureWatch* watch = innermostWatch(); watch; watch = watch->outer_) watch->take(failure);
  showAndLogError(failure.message(), routineName);
}

FailureWatch::FailureWatch() : outer_(std::exchange(innermostWatch(), this)) {}

FailureWatch::~FailureWatch() { innermostWatch() = outer_; }

void FailureWatch::take(const Failure& failure) {
  if (!first_) first_ = failure;
  serverLost_ = serverLost_ || failure.serverLost();
}

// Only a regular file counts: opening a FIFO or a device to see whether it opens would wait
// for a writer.
bool fileExists(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;
  QFile file(path);
  const bool opened = file.open(QIODevice::ReadOnly);
  file.close();
  return opened;
}

bool folderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

void createFolder(const QString& path) {
  if (!folderExists(path)) QDir().mkdir(path);
}

}  // namespace danfe
