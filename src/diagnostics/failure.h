#pragma once

#include <QString>

#include <cstdint>
#include <exception>

namespace danfe {

// Failure numbers the routines raise and the callers test for.  The descriptions are the
// texts an operator of the old system knows, in Portuguese.
namespace errnum {
inline constexpr int32_t kInvalidCall = 5;
inline constexpr int32_t kOverflow = 6;
inline constexpr int32_t kOutOfMemory = 7;
inline constexpr int32_t kSubscriptOutOfRange = 9;
inline constexpr int32_t kDivisionByZero = 11;
inline constexpr int32_t kTypeMismatch = 13;
inline constexpr int32_t kFileNotFound = 53;
inline constexpr int32_t kFileAlreadyExists = 58;
inline constexpr int32_t kDiskFull = 61;
inline constexpr int32_t kPermissionDenied = 70;
inline constexpr int32_t kPathFileAccess = 75;
inline constexpr int32_t kPathNotFound = 76;
inline constexpr int32_t kObjectNotSet = 91;
inline constexpr int32_t kInvalidNull = 94;
inline constexpr int32_t kPrinterError = 482;
inline constexpr int32_t kDuplicateKey = 457;
inline constexpr int32_t kDbIndexNotFound = 3015;
inline constexpr int32_t kDbNoCurrentRecord = 3021;
inline constexpr int32_t kDbFileNotFound = 3024;
inline constexpr int32_t kDbCorrupt = 3049;
inline constexpr int32_t kDbCannotOpen = 3051;
inline constexpr int32_t kDbTooFewParameters = 3061;
inline constexpr int32_t kDbSyntax = 3075;
inline constexpr int32_t kDbObjectNotFound = 3078;
inline constexpr int32_t kDbLocked = 3218;
inline constexpr int32_t kDbItemNotFound = 3265;
inline constexpr int32_t kDbUnrecognizedFormat = 3343;
inline constexpr int32_t kDbGeneric = 3146;
inline constexpr int32_t kDbRecordDeleted = 3167;
inline constexpr int32_t kDbWriteConflict = 3197;
}  // namespace errnum

// The standard description of a failure number ("Estouro" for 6); empty when unknown.
QString standardDescription(int32_t number);

// A failure as the error path reports it: a number and a description.  Thrown inside a
// guarded routine and caught at its boundary; never crosses a routine boundary.
class Failure : public std::exception {
 public:
  Failure(int32_t number, QString description);
  explicit Failure(int32_t number);  // with the standard description

  // A database server that went away or fell silent (kDbGeneric): nothing more can be asked of
  // it, and a headless run tells an unreachable server from a refused invoice by it.
  static Failure serverLostFailure(QString description);

  int32_t number() const { return number_; }
  bool serverLost() const { return serverLost_; }
  const QString& description() const { return description_; }
  // "Ocorreu o erro " + number + " - " + description
  QString message() const;
  const char* what() const noexcept override { return "danfe::Failure"; }

 private:
  int32_t number_;
  QString description_;
  bool serverLost_ = false;
};

[[noreturn]] void raiseFailure(int32_t number);
[[noreturn]] void raiseFailure(int32_t number, const QString& description);

}  // namespace danfe
