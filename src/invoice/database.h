#pragma once

#include "diagnostics/value.h"
#include "invoice/engine.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>

namespace danfe {

// How long a statement waits for a lock that another connection holds before it fails with
// 3218: the ERP on another workstation may hold one for a moment.
inline constexpr int kBusyTimeoutMs = 5000;

// How a database is opened.  `connect` is the connect string (";pwd=..."); the embedded
// engine has no password and ignores it, a server gets it.
struct OpenOptions {
  bool readOnly = false;
  QString connect;
  int busyTimeoutMs = kBusyTimeoutMs;
};

// The ERP database's password, from the environment variable DANFE_ERP_PASSWORD (empty when
// unset), and the connect string the ERP database is opened with.
inline constexpr const char* kErpPasswordVariable = "DANFE_ERP_PASSWORD";
QString erpPassword();
QString erpConnectString();

// Statements sent to either engine by this process so far, for the benchmarks and for the
// tests that a load costs a fixed number of them.
int64_t statementsRun();

// Server sessions closed on the main thread are kept for the next open of the same server with
// the same options: a new session costs the server a process and a cold catalogue, a kept one
// a ping.  Programs let go of them before they end.
void releaseIdleServerSessions();

// Rewrites the old dialect's "SELECT TOP n ..." into "SELECT ... LIMIT n"; every statement
// passes through here before it reaches the engine.
QString adaptDialect(const QString& sql);

// A forward-only cursor on the rows of one statement.  A default-constructed recordset is
// "none": every operation on it fails with 91, as a missing object does.  Engine failures
// raise a Failure with the engine's number and description.
class Recordset {
 public:
  Recordset() = default;
  // An executed query, positioned before its first row; `server` names the server it reads
  // from (empty for a file).
  explicit Recordset(QSqlQuery query, Engine engine = Engine::File, QString server = {});
  // Letting go of the rows may wait for the server to send the rest: within its deadline.
  // A moved-from recordset is "none", never a query without its state.
  ~Recordset();
  Recordset(Recordset&& other) noexcept { swap(other); }
  Recordset& operator=(Recordset&& other) noexcept {
    swap(other);
    return *this;
  }

  bool isOpen() const { return open_; }
  bool eof() const;
  void moveNext();
  // A column of the current row by name or alias, case-insensitively; failure 3265 when the
  // row has no such column, 3021 when there is no current row.
  Value field(const QString& name) const;
  Value field(int position) const;
  QStringList fieldNames() const;
  void close();

 private:
  void requireRow() const;
  void fetch();
  void swap(Recordset& other) noexcept;
  QSqlQuery query_;
  QString server_;
  QStringList names_;
  QHash<QString, int> positions_;  // name, as written and lower-cased -> its first column
  Engine engine_ = Engine::File;
  bool open_ = false;
  bool atRow_ = false;
};

class Database;

// One table opened for keyed search and row edits (the permission table is the only user).
class KeyedTable {
 public:
  KeyedTable() = default;
  bool isOpen() const { return database_ != nullptr; }
  // Selects the named index of the table; failure 3015 when the table has no such index.
  void setIndex(const QString& indexName);
  // Positions on the first row whose index columns equal `keys` ("=" is the only comparison
  // in use); noMatch() tells whether none was found.
  void seek(const QString& comparison, const QVariantList& keys);
  bool noMatch() const { return noMatch_; }
  Value field(const QString& name) const;
  void addNew();
  void edit();
  void setField(const QString& name, const QVariant& value);
  void update();
  void close();

 private:
  friend class Database;
  KeyedTable(Database* database, QString table) : database_(database), table_(std::move(table)) {}
  void requireOpen() const;
  QString name(const QString& tableOrColumn) const;
  QString keyCondition() const;

  Database* database_ = nullptr;
  QString table_;
  QStringList indexColumns_;
  QVariantList keys_;  // of the row found: an edit updates the row they lead to
  bool noMatch_ = true;
  QVariantMap current_;
  QVariantMap pending_;
  enum class EditMode { None, AddNew, Edit } mode_ = EditMode::None;
};

// One connection to a database file or server (named by a postgresql:// URI).  A closed (or
// never opened) database fails every operation with 91.  Opening never creates a file: a
// missing file is failure 3024; a server that cannot be reached is failure 3051.
class Database {
 public:
  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void open(const QString& path, const OpenOptions& options = {});
  bool isOpen() const;
  bool isReadOnly() const { return readOnly_; }
  Engine engine() const { return engine_; }
  const QString& path() const { return path_; }
  void close();

  // Runs a statement that returns rows; `parameters` bind to its "?" placeholders in order.
  Recordset openRecordset(const QString& sql, const QVariantList& parameters = {});
  // Runs a statement that changes data and answers the number of rows it touched.
  int execute(const QString& sql, const QVariantList& parameters = {});
  // A transaction that holds the write lock from its start, so that what it reads stays true
  // until it commits; failure 3218 when another connection keeps the lock past the timeout.
  void beginWrite();
  void commit();
  void rollback();
  // Appended to a read inside such a transaction: the rows it reads stay locked until the
  // commit (a server locks rows only when asked; the file's write lock covers them already).
  QString rowLockClause() const;
  KeyedTable openTable(const QString& table);

 private:
  friend class KeyedTable;
  QSqlQuery run(const QString& sql, const QVariantList& parameters);
  void requireOpen() const;
  // The server as messages name it (its URI without a password), empty for a file.
  QString serverName() const;
  void openFile(const QString& path, const OpenOptions& options);
  void openServerSession(const QString& uri, const OpenOptions& options);
  bool parkServerSession();
  QString connectionName_;
  QString path_;
  bool open_ = false;
  bool readOnly_ = false;
  bool inTransaction_ = false;
  QString sessionKey_;  // a server session's address and options
  Engine engine_ = Engine::File;
};

}  // namespace danfe
