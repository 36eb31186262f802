#include "invoice/database.h"

#include "diagnostics/failure.h"
#include "invoice/server_deadline.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>

#include <atomic>

namespace danfe {
namespace {

std::atomic<int64_t> statementCount{0};

QString newConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("danfe-db-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The file as an SQLite URI, so that the open never creates a missing file.
QString fileUri(const QString& path, bool readOnly) {
  return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
         (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

[[noreturn]] void raiseNoCurrentRecord() {
  raiseFailure(errnum::kDbNoCurrentRecord, QStringLiteral("Nenhum registro atual"));
}

[[noreturn]] void raiseFieldNotFound(const QString& name) {
  raiseFailure(errnum::kDbItemNotFound,
               QStringLiteral("Item não encontrado nesta coleção: ") + name);
}

// Kept server sessions by address and options -> connection name; main thread only.
QHash<QString, QString>& idleSessions() {
  static QHash<QString, QString> sessions;
  return sessions;
}

bool onMainThread() {
  return QCoreApplication::instance() != nullptr &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

void dropConnection(const QString& name) {
  QSqlDatabase::database(name, false).close();
  QSqlDatabase::removeDatabase(name);
}

// A kept session that still answers, else none (a server restarted meanwhile, or one that no
// longer answers at all).
bool stillAnswers(const QString& name) {
  const QSqlDatabase db = QSqlDatabase::database(name, false);
  const ServerDeadline deadline(db.driver(), QString());
  QSqlQuery ping(db);
  return ping.exec(QStringLiteral("SELECT 1"));
}

}  // namespace

void releaseIdleServerSessions() {
  for (const QString& name : std::as_const(idleSessions())) dropConnection(name);
  idleSessions().clear();
}

int64_t statementsRun() { return statementCount.load(std::memory_order_relaxed); }

QString erpPassword() { return qEnvironmentVariable(kErpPasswordVariable); }

QString erpConnectString() { return QStringLiteral(";pwd=") + erpPassword(); }

QString adaptDialect(const QString& sql) {
  static const QRegularExpression top(QStringLiteral(R"(^\s*SELECT\s+TOP\s+(\d+)\s+)"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = top.match(sql);
  if (!match.hasMatch()) return sql;
  return QStringLiteral("SELECT ") + sql.mid(match.capturedEnd()) + QStringLiteral(" LIMIT ") +
         match.captured(1);
}

// ---- Recordset

Recordset::Recordset(QSqlQuery query, Engine engine, QString server)
    : query_(std::move(query)), server_(std::move(server)), engine_(engine), open_(true) {
  const QSqlRecord record = query_.record();
  for (int i = 0; i < record.count(); ++i) names_.append(record.fieldName(i));
  // The first of two same-named columns answers, as the old engine did.  Names as written
  // lead to the same column, so that the usual exact-case lookup needs no case folding.
  for (int i = record.count() - 1; i >= 0; --i) positions_[names_[i].toLower()] = i;
  for (const QString& name : names_) positions_.insert(name, positions_.value(name.toLower()));
  fetch();
}

void Recordset::fetch() {
  const ServerDeadline deadline(query_.driver(), server_);
  atRow_ = query_.next();
  if (atRow_ || !query_.lastError().isValid()) return;
  deadline.raiseIfExpired();
  raiseEngineFailure(query_.lastError(), engine_);
}

bool Recordset::eof() const {
  if (!open_) raiseFailure(errnum::kObjectNotSet);
  return !atRow_;
}

void Recordset::moveNext() {
  requireRow();
  fetch();
}

void Recordset::requireRow() const {
  if (eof()) raiseNoCurrentRecord();
}

Value Recordset::field(const QString& name) const {
  requireRow();
  auto found = positions_.constFind(name);
  if (found == positions_.constEnd()) found = positions_.constFind(name.toLower());
  if (found == positions_.constEnd()) raiseFieldNotFound(name);
  return Value(readValue(query_.value(found.value())));
}

Value Recordset::field(int position) const {
  requireRow();
  if (position < 0 || position >= names_.size()) raiseFieldNotFound(QString::number(position));
  return Value(readValue(query_.value(position)));
}

QStringList Recordset::fieldNames() const {
  if (!open_) raiseFailure(errnum::kObjectNotSet);
  return names_;
}

// Finishing reads what the server still has to send of the rows.
void Recordset::close() {
  {
    const ServerDeadline deadline(query_.driver(), server_);
    query_.finish();
    query_ = QSqlQuery();  // lets go of the connection, which may be closed next
  }
  open_ = false;
  atRow_ = false;
}

void Recordset::swap(Recordset& other) noexcept {
  query_.swap(other.query_);
  server_.swap(other.server_);
  names_.swap(other.names_);
  positions_.swap(other.positions_);
  std::swap(engine_, other.engine_);
  std::swap(open_, other.open_);
  std::swap(atRow_, other.atRow_);
}

Recordset::~Recordset() {
  const ServerDeadline deadline(query_.driver(), server_);
  query_ = QSqlQuery();
}

// ---- Database

namespace {

bool runPrepared(QSqlQuery& query, const QString& sql, const QVariantList& parameters) {
  if (!query.prepare(sql)) return false;
  for (const QVariant& parameter : parameters) query.addBindValue(storedValue(parameter));
  return query.exec();
}

}  // namespace

Database::Database() : connectionName_(newConnectionName()) {}

Database::~Database() { close(); }

void Database::open(const QString& path, const OpenOptions& options) {
  close();
  if (isServerUri(path)) {
    openServerSession(path, options);
    engine_ = Engine::Server;
  } else {
    openFile(path, options);
    engine_ = Engine::File;
  }
  open_ = true;
  readOnly_ = options.readOnly;
  path_ = path;
  if (engine_ == Engine::Server) return;
  // The engine reads the file lazily: read its schema now, so that a file that is not a
  // database fails here and not at the first statement.
  try {
    run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
  } catch (const Failure&) {
    close();
    throw;
  }
}

void Database::openServerSession(const QString& uri, const OpenOptions& options) {
  // Every option the session was opened with is part of its key: a kept session set up with
  // another lock timeout would wait as long as its first user asked.
  sessionKey_ = uri + QLatin1Char('\n') + options.connect + QLatin1Char('\n') +
                QString::number(options.readOnly) + QLatin1Char('\n') +
                QString::number(options.busyTimeoutMs);
  if (const QString kept = idleSessions().take(sessionKey_); !kept.isEmpty()) {
    if (stillAnswers(kept)) {
      connectionName_ = kept;
      return;
    }
    dropConnection(kept);
  }
  const QString password = options.connect.section(QStringLiteral(";pwd="), 1);
  openServer(connectionName_, uri,
             ServerSession{.password = password,
                           .readOnly = options.readOnly,
                           .lockTimeoutMs = options.busyTimeoutMs});
}

void Database::openFile(const QString& path, const OpenOptions& options) {
  const bool readOnly = options.readOnly;
  if (!QFileInfo(path).isFile())
    raiseFailure(errnum::kDbFileNotFound,
                 QStringLiteral("Não foi possível encontrar o arquivo '%1'").arg(path));
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  db.setDatabaseName(fileUri(path, readOnly));
  QString engineOptions =
      QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs);
  if (readOnly) engineOptions += QStringLiteral(";QSQLITE_OPEN_READONLY");
  db.setConnectOptions(engineOptions);
  if (db.open()) return;
  const QSqlError error = db.lastError();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
  raiseEngineFailure(error);
}

bool Database::isOpen() const { return open_; }

void Database::close() {
  if (!open_ && !QSqlDatabase::contains(connectionName_)) return;
  if (!parkServerSession()) dropConnection(connectionName_);
  open_ = false;
  inTransaction_ = false;
}

// Keeps an idle server session (no transaction open) for the next open of the same server.
bool Database::parkServerSession() {
  if (!open_ || engine_ != Engine::Server || inTransaction_ || !onMainThread() ||
      idleSessions().contains(sessionKey_))
    return false;
  idleSessions().insert(sessionKey_, connectionName_);
  connectionName_ = newConnectionName();
  return true;
}

void Database::requireOpen() const {
  if (!open_) raiseFailure(errnum::kObjectNotSet);
}

QSqlQuery Database::run(const QString& sql, const QVariantList& parameters) {
  requireOpen();
  statementCount.fetch_add(1, std::memory_order_relaxed);
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  query.setForwardOnly(true);
  // Money stays exact: the server's numeric columns come as text, never through a double.
  if (engine_ == Engine::Server) query.setNumericalPrecisionPolicy(QSql::HighPrecision);
  // A statement without parameters goes straight to the server: preparing it first would cost
  // two more round trips.
  const bool direct = engine_ == Engine::Server && parameters.isEmpty();
  const ServerDeadline deadline(query.driver(), serverName());
  if (direct ? !query.exec(adaptDialect(sql))
             : !runPrepared(query, adaptDialect(sql), parameters)) {
    deadline.raiseIfExpired();
    raiseEngineFailure(query.lastError(), engine_);
  }
  return query;
}

QString Database::serverName() const {
  return engine_ == Engine::Server ? shownUri(path_) : QString();
}

Recordset Database::openRecordset(const QString& sql, const QVariantList& parameters) {
  return Recordset(run(sql, parameters), engine_, serverName());
}

int Database::execute(const QString& sql, const QVariantList& parameters) {
  return run(sql, parameters).numRowsAffected();
}

// The file takes its write lock at once; the server locks each row as it is read with
// rowLockClause() or written.
void Database::beginWrite() {
  execute(engine_ == Engine::Server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
  inTransaction_ = true;
}

void Database::commit() {
  inTransaction_ = false;
  execute(QStringLiteral("COMMIT"));
}

void Database::rollback() {
  inTransaction_ = false;
  execute(QStringLiteral("ROLLBACK"));
}

QString Database::rowLockClause() const {
  return engine_ == Engine::Server ? QStringLiteral(" FOR UPDATE") : QString();
}

KeyedTable Database::openTable(const QString& table) {
  Recordset found = openRecordset(tableLookupSql(engine_), {table});
  if (found.eof()) raiseTableNotFound(table);
  return KeyedTable(this, found.field(0).toText());
}

// ---- KeyedTable

void KeyedTable::requireOpen() const {
  if (database_ == nullptr || !database_->isOpen()) raiseFailure(errnum::kObjectNotSet);
}

QString KeyedTable::name(const QString& tableOrColumn) const {
  return identifier(tableOrColumn, database_->engine());
}

// " WHERE" and the index columns, each "= ?".
QString KeyedTable::keyCondition() const {
  QStringList conditions;
  for (const QString& column : indexColumns_) conditions.append(name(column) + " = ?");
  return QStringLiteral(" WHERE ") + conditions.join(" AND ");
}

void KeyedTable::setIndex(const QString& indexName) {
  requireOpen();
  Recordset index =
      database_->openRecordset(indexLookupSql(database_->engine()), {table_, indexName});
  if (index.eof())
    raiseFailure(errnum::kDbIndexNotFound,
                 QStringLiteral("'%1' não é um índice nesta tabela").arg(indexName));
  const QString name = index.field(0).toText();
  index.close();
  indexColumns_.clear();
  Recordset columns = database_->openRecordset(indexColumnsSql(database_->engine()), {name});
  for (; !columns.eof(); columns.moveNext()) indexColumns_.append(columns.field(0).toText());
}

void KeyedTable::seek(const QString& comparison, const QVariantList& keys) {
  requireOpen();
  if (comparison != QStringLiteral("=") || indexColumns_.isEmpty() ||
      keys.size() != indexColumns_.size())
    raiseFailure(errnum::kInvalidCall);
  Recordset row = database_->openRecordset(
      QStringLiteral("SELECT * FROM ") + name(table_) + keyCondition() + " LIMIT 1", keys);
  current_.clear();
  noMatch_ = row.eof();
  keys_ = noMatch_ ? QVariantList() : keys;
  if (noMatch_) return;
  const QStringList names = row.fieldNames();
  for (int i = 0; i < names.size(); ++i)
    current_.insert(names[i].toLower(), row.field(i).variant());
}

Value KeyedTable::field(const QString& name) const {
  requireOpen();
  if (noMatch_) raiseNoCurrentRecord();
  const auto found = current_.constFind(name.toLower());
  if (found == current_.constEnd()) raiseFieldNotFound(name);
  return Value(found.value());
}

void KeyedTable::addNew() {
  requireOpen();
  pending_.clear();
  mode_ = EditMode::AddNew;
}

void KeyedTable::edit() {
  requireOpen();
  if (noMatch_) raiseNoCurrentRecord();
  pending_.clear();
  mode_ = EditMode::Edit;
}

void KeyedTable::setField(const QString& name, const QVariant& value) {
  if (mode_ == EditMode::None) raiseFailure(errnum::kInvalidCall);
  pending_.insert(name, value);
}

void KeyedTable::update() {
  requireOpen();
  QStringList columns;
  for (const QString& column : pending_.keys()) columns.append(name(column));
  QVariantList values = pending_.values();
  if (mode_ == EditMode::AddNew) {
    database_->execute(QStringLiteral("INSERT INTO ") + name(table_) + " (" + columns.join(", ") +
                           ") VALUES (" + QStringList(columns.size(), "?").join(", ") + ")",
                       values);
  } else if (mode_ == EditMode::Edit) {
    values.append(keys_);
    database_->execute(QStringLiteral("UPDATE ") + name(table_) + " SET " + columns.join(" = ?, ") +
                           " = ?" + keyCondition(),
                       values);
  } else {
    raiseFailure(errnum::kInvalidCall);
  }
  mode_ = EditMode::None;
  pending_.clear();
}

void KeyedTable::close() {
  database_ = nullptr;
  mode_ = EditMode::None;
}

}  // namespace danfe
