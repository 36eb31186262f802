#include "invoice/database.h"

#include "diagnostics/failure.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QUrl>

namespace danfe {
namespace {

// SQLite's primary result codes that have an operator-facing meaning of their own.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;

QString newConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("danfe-db-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString quoted(const QString& identifier) {
  return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
         QLatin1Char('"');
}

// The file as an SQLite URI, so that the open never creates a missing file.
QString fileUri(const QString& path, bool readOnly) {
  return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
         (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

QString afterColon(const QString& text) {
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  return colon < 0 ? text : text.mid(colon + 1).trimmed();
}

[[noreturn]] void raiseTableNotFound(const QString& table) {
  raiseFailure(errnum::kDbObjectNotFound,
               QStringLiteral("O mecanismo de banco de dados não encontrou a tabela ou consulta "
                              "de entrada '%1'")
                   .arg(table));
}

[[noreturn]] void raiseNoCurrentRecord() {
  raiseFailure(errnum::kDbNoCurrentRecord, QStringLiteral("Nenhum registro atual"));
}

[[noreturn]] void raiseFieldNotFound(const QString& name) {
  raiseFailure(errnum::kDbItemNotFound,
               QStringLiteral("Item não encontrado nesta coleção: ") + name);
}

}  // namespace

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

void raiseEngineFailure(const QSqlError& error) {
  const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
  switch (error.nativeErrorCode().toInt() & 0xff) {
    case kSqliteBusy:
    case kSqliteLocked:
      raiseFailure(errnum::kDbLocked,
                   QStringLiteral("O banco de dados está bloqueado por outro usuário"));
    case kSqliteCorrupt:
      raiseFailure(errnum::kDbCorrupt,
                   QStringLiteral("O banco de dados está danificado ou incompleto"));
    case kSqliteNotADatabase:
      raiseFailure(errnum::kDbUnrecognizedFormat,
                   QStringLiteral("O arquivo não é um banco de dados reconhecido"));
    case kSqliteCantOpen:
      raiseFailure(errnum::kDbCannotOpen,
                   QStringLiteral("Não foi possível abrir o banco de dados"));
    default:
      break;
  }
  if (text.startsWith(QStringLiteral("no such table"))) raiseTableNotFound(afterColon(text));
  if (text.startsWith(QStringLiteral("no such column")))
    raiseFailure(errnum::kDbTooFewParameters,
                 QStringLiteral("A coluna '%1' não existe no banco de dados").arg(afterColon(text)));
  if (text.contains(QStringLiteral("syntax error")) || text.contains(QStringLiteral("ambiguous")))
    raiseFailure(errnum::kDbSyntax, QStringLiteral("Erro na instrução SQL: ") + text);
  raiseFailure(errnum::kDbGeneric, QStringLiteral("Falha no banco de dados: ") + text);
}

// ---- Recordset

Recordset::Recordset(QSqlQuery query) : query_(std::move(query)), open_(true) {
  const QSqlRecord record = query_.record();
  for (int i = 0; i < record.count(); ++i) names_.append(record.fieldName(i));
  // The first of two same-named columns answers, as the old engine did.  Names as written
  // lead to the same column, so that the usual exact-case lookup needs no case folding.
  for (int i = record.count() - 1; i >= 0; --i) positions_[names_[i].toLower()] = i;
  for (const QString& name : names_) positions_.insert(name, positions_.value(name.toLower()));
  fetch();
}

void Recordset::fetch() {
  atRow_ = query_.next();
  if (!atRow_ && query_.lastError().isValid()) raiseEngineFailure(query_.lastError());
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
  return Value(query_.value(found.value()));
}

Value Recordset::field(int position) const {
  requireRow();
  if (position < 0 || position >= names_.size()) raiseFieldNotFound(QString::number(position));
  return Value(query_.value(position));
}

QStringList Recordset::fieldNames() const {
  if (!open_) raiseFailure(errnum::kObjectNotSet);
  return names_;
}

void Recordset::close() {
  query_.finish();
  query_ = QSqlQuery();  // lets go of the connection, which may be closed next
  open_ = false;
  atRow_ = false;
}

// ---- Database

Database::Database() : connectionName_(newConnectionName()) {}

Database::~Database() { close(); }

void Database::open(const QString& path, const OpenOptions& options) {
  close();
  if (!QFileInfo(path).isFile())
    raiseFailure(errnum::kDbFileNotFound,
                 QStringLiteral("Não foi possível encontrar o arquivo '%1'").arg(path));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.setDatabaseName(fileUri(path, options.readOnly));
    QString engineOptions = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                                .arg(options.busyTimeoutMs);
    if (options.readOnly) engineOptions += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(engineOptions);
    if (!db.open()) {
      const QSqlError error = db.lastError();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(connectionName_);
      raiseEngineFailure(error);
    }
  }
  open_ = true;
  readOnly_ = options.readOnly;
  path_ = path;
  // The engine reads the file lazily: read its schema now, so that a file that is not a
  // database fails here and not at the first statement.
  try {
    run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
  } catch (const Failure&) {
    close();
    throw;
  }
}

bool Database::isOpen() const { return open_; }

void Database::close() {
  if (!open_ && !QSqlDatabase::contains(connectionName_)) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(connectionName_);
  open_ = false;
}

void Database::requireOpen() const {
  if (!open_) raiseFailure(errnum::kObjectNotSet);
}

QSqlQuery Database::run(const QString& sql, const QVariantList& parameters) {
  requireOpen();
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  query.setForwardOnly(true);
  if (!query.prepare(adaptDialect(sql))) raiseEngineFailure(query.lastError());
  for (const QVariant& parameter : parameters) query.addBindValue(parameter);
  if (!query.exec()) raiseEngineFailure(query.lastError());
  return query;
}

Recordset Database::openRecordset(const QString& sql, const QVariantList& parameters) {
  return Recordset(run(sql, parameters));
}

int Database::execute(const QString& sql, const QVariantList& parameters) {
  return run(sql, parameters).numRowsAffected();
}

void Database::beginWrite() { execute(QStringLiteral("BEGIN IMMEDIATE")); }

void Database::commit() { execute(QStringLiteral("COMMIT")); }

void Database::rollback() { execute(QStringLiteral("ROLLBACK")); }

KeyedTable Database::openTable(const QString& table) {
  Recordset found = openRecordset(
      QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? "
                     "COLLATE NOCASE"),
      {table});
  if (found.eof()) raiseTableNotFound(table);
  return KeyedTable(this, found.field(0).toText());
}

// ---- KeyedTable

void KeyedTable::requireOpen() const {
  if (database_ == nullptr || !database_->isOpen()) raiseFailure(errnum::kObjectNotSet);
}

void KeyedTable::setIndex(const QString& indexName) {
  requireOpen();
  Recordset index = database_->openRecordset(
      QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                     "AND name = ? COLLATE NOCASE"),
      {table_, indexName});
  if (index.eof())
    raiseFailure(errnum::kDbIndexNotFound,
                 QStringLiteral("'%1' não é um índice nesta tabela").arg(indexName));
  const QString name = index.field(0).toText();
  index.close();
  indexColumns_.clear();
  Recordset columns = database_->openRecordset(
      QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {name});
  for (; !columns.eof(); columns.moveNext()) indexColumns_.append(columns.field(0).toText());
}

void KeyedTable::seek(const QString& comparison, const QVariantList& keys) {
  requireOpen();
  if (comparison != QStringLiteral("=") || indexColumns_.isEmpty() ||
      keys.size() != indexColumns_.size())
    raiseFailure(errnum::kInvalidCall);
  QStringList conditions;
  for (const QString& column : indexColumns_) conditions.append(quoted(column) + " = ?");
  Recordset row = database_->openRecordset(QStringLiteral("SELECT rowid AS danfe_rowid, * FROM ") +
                                               quoted(table_) + " WHERE " +
                                               conditions.join(" AND ") + " LIMIT 1",
                                           keys);
  current_.clear();
  noMatch_ = row.eof();
  rowId_ = -1;
  if (noMatch_) return;
  rowId_ = row.field(0).toInt64();
  const QStringList names = row.fieldNames();
  for (int i = 1; i < names.size(); ++i) current_.insert(names[i].toLower(), row.field(i).variant());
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
  for (const QString& name : pending_.keys()) columns.append(quoted(name));
  QVariantList values = pending_.values();
  if (mode_ == EditMode::AddNew) {
    database_->execute(QStringLiteral("INSERT INTO ") + quoted(table_) + " (" + columns.join(", ") +
                           ") VALUES (" + QStringList(columns.size(), "?").join(", ") + ")",
                       values);
  } else if (mode_ == EditMode::Edit) {
    values.append(rowId_);
    database_->execute(QStringLiteral("UPDATE ") + quoted(table_) + " SET " +
                           columns.join(" = ?, ") + " = ? WHERE rowid = ?",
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
