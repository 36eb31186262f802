#pragma once

#include "diagnostics/failure.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <new>
#include <optional>
#include <utility>

namespace danfe {

// Base folder of the log folder; empty until the first log line fills it.  The logo lookup
// reads it but never fills it.
QString& logBaseFolder();

// Shows the failure (error icon) and appends it to LOGs/Log_Err.txt. Never fails outwards.
void showAndLogError(const QString& message, const QString& routineName);

// Whether the log may go under the program's folder: a folder of a build or of a copy that
// can take it, but never an installed program's (share/danfe beside its bin folder).
bool programFolderTakesLog(const QString& programFolder);

// The base folder of the log when nobody has set logBaseFolder: the program's folder, or the
// user's state folder ($XDG_STATE_HOME, else ~/.local/state, then "danfe") when the program's
// folder does not take the log.
QString defaultLogBase(const QString& programFolder, bool programFolderTakesLog);

// Appends one line to LOGs/Log_<logName>.txt under logBaseFolder. Never fails outwards.
void appendToLog(const QString& logName, const QString& text, bool withTimestamp);

bool fileExists(const QString& path);
bool folderExists(const QString& path);
void createFolder(const QString& path);

// The folder of the running executable and its file name without extension.
QString executableFolder();
QString executableBaseName();

// The clock of the log's time stamps; tests fix it.  nullptr restores the real clock.
void setLogClock(std::function<QDateTime()> clock);

// Reports a failure caught at a routine's boundary under the routine's qualified name, and
// hands it to the watches that live.
void reportFailure(const Failure& failure, const QString& routineName);

// While it lives, it is handed every failure the error path reports (watches nest: each gets
// them all), so that a run knows what went wrong on its way, even where a guarded routine went
// on after it.  Each thread's watches are its own.
class FailureWatch {
 public:
  FailureWatch();
  ~FailureWatch();
  FailureWatch(const FailureWatch&) = delete;
  FailureWatch& operator=(const FailureWatch&) = delete;

  // The first failure reported while it lived; nothing while none was.
  const std::optional<Failure>& firstFailure() const { return first_; }
  // Whether one of them was a database server that went away or fell silent.
  bool serverLost() const { return serverLost_; }

 private:
  friend void reportFailure(const Failure& failure, const QString& routineName);
  void take(const Failure& failure);

  FailureWatch* outer_;
  std::optional<Failure> first_;
  bool serverLost_ = false;
};

// Runs the body and answers the failure that stopped it, as guarded() would report it; nothing
// when the body ran to its end.
template <class Body>
std::optional<Failure> caughtFailure(Body&& body) {
  try {
    std::forward<Body>(body)();
    return std::nullopt;
  } catch (const Failure& failure) {
    return failure;
  } catch (const std::bad_alloc&) {
    return Failure(errnum::kOutOfMemory);
  } catch (const std::exception& e) {
    return Failure(errnum::kInvalidCall, QString::fromLocal8Bit(e.what()));
  }
}

// Runs the body of a guarded routine: a failure stops the body, goes through the error path
// under the routine's name and is not passed on.  Returns true when the body ran to its end.
template <class Body>
bool guarded(const QString& routineName, Body&& body) {
  const std::optional<Failure> failure = caughtFailure(std::forward<Body>(body));
  if (failure) reportFailure(*failure, routineName);
  return !failure;
}

}  // namespace danfe
