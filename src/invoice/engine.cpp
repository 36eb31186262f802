#include "invoice/engine.h"

#include "diagnostics/failure.h"
#include "invoice/server_deadline.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <utility>

namespace danfe {
namespace {

// SQLite's primary result codes that have an operator-facing meaning of their own.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;

// Defaults the URI may override: give up connecting after 5 s, and notice within about 10 s a
// server that stopped answering over the network (TCP only; a socket breaks at once).
const std::pair<const char*, const char*> kDefaultOptions[] = {
    {"connect_timeout", "5"},  {"keepalives_idle", "5"},      {"keepalives_interval", "2"},
    {"keepalives_count", "3"}, {"tcp_user_timeout", "10000"},
};

const QString kPasswordPlaces = QStringLiteral(
    "na variável de ambiente DANFE_ERP_PASSWORD, no arquivo ~/.pgpass, na variável PGPASSWORD ou "
    "num arquivo de serviço do PostgreSQL (service=...)");
const QString kHidden = QStringLiteral("***");

// Where the pieces of a server URI lie in the text as written: after the scheme, the user
// part up to the last '@' before the query (so that a password holding '/', '@', ';', '#' or
// quotes stays in it), the query after '?' to the end of the text.
struct UriPieces {
  qsizetype start = 0;  // after "://"
  qsizetype at = -1;    // the '@' closing the user part, -1 without one
  qsizetype query = 0;  // the '?', or `end` without a query
  qsizetype end = 0;
};

UriPieces piecesOf(const QString& uri) {
  UriPieces pieces;
  pieces.start = uri.indexOf(QStringLiteral("://")) + 3;
  pieces.end = uri.size();
  const qsizetype question = uri.indexOf(QLatin1Char('?'), pieces.start);
  pieces.query = question >= 0 ? question : pieces.end;
  const qsizetype at = uri.lastIndexOf(QLatin1Char('@'), pieces.query - 1);
  if (at >= pieces.start) pieces.at = at;
  return pieces;
}

QStringView userPart(const QString& uri, const UriPieces& pieces) {
  if (pieces.at < 0) return {};
  return QStringView(uri).mid(pieces.start, pieces.at - pieces.start);
}

// The query's items; `separators` are '&' and '#' (a fragment is no option, and shows none),
// and for the refusal ';' too, which some drivers take as '&'.
QStringList queryItems(const QString& uri, const UriPieces& pieces, const char* separators) {
  if (pieces.query >= pieces.end) return {};
  return uri.mid(pieces.query + 1, pieces.end - pieces.query - 1)
      .split(QRegularExpression(QStringLiteral("[%1]").arg(QLatin1String(separators))),
             Qt::SkipEmptyParts);
}

QStringView optionKey(QStringView item) {
  const qsizetype equals = item.indexOf(QLatin1Char('='));
  return equals < 0 ? item : item.left(equals);
}

// An option name as the driver knows them: lower-case letters and '_' as written, so that no
// encoding can turn it into something else.
bool plainOptionKey(QStringView key) {
  if (key.isEmpty()) return false;
  for (const QChar c : key)
    if (!(c >= QLatin1Char('a') && c <= QLatin1Char('z')) && c != QLatin1Char('_')) return false;
  return true;
}

bool namesPassword(QStringView key) {
  return QUrl::fromPercentEncoding(key.toUtf8())
      .contains(QStringLiteral("password"), Qt::CaseInsensitive);
}

[[noreturn]] void raisePasswordInUri() {
  raiseFailure(errnum::kDbCannotOpen,
               QStringLiteral("O endereço do servidor de banco de dados não pode conter a senha, "
                              "que qualquer usuário do computador leria na linha de comando. "
                              "Informe a senha ") +
                   kPasswordPlaces);
}

// Read on the text as written, before anything parses the URI or shows it: a password in the
// user part or in an option, and an option name that is not plain (an encoded one could
// carry a password or another option into the driver's connection string).
void refuseSecrets(const QString& uri) {
  const UriPieces pieces = piecesOf(uri);
  if (userPart(uri, pieces).contains(QLatin1Char(':'))) raisePasswordInUri();
  for (const QString& item : queryItems(uri, pieces, "&;#")) {
    const QStringView key = optionKey(item);
    if (namesPassword(key)) raisePasswordInUri();
    if (!plainOptionKey(key))
      raiseFailure(errnum::kDbCannotOpen,
                   QStringLiteral("O endereço do servidor de banco de dados tem uma opção de nome "
                                  "inválido: os nomes das opções são escritos só com letras "
                                  "minúsculas e '_' (como sslmode=require)"));
  }
}

QString afterColon(const QString& text) {
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  return colon < 0 ? text : text.mid(colon + 1).trimmed();
}

// The first name in double quotes of a server message ('relation "tabela_x" does not exist').
QString quotedName(const QString& text) {
  static const QRegularExpression name(QStringLiteral("\"([^\"]*)\""));
  const QRegularExpressionMatch match = name.match(text);
  return match.hasMatch() ? match.captured(1) : text;
}

[[noreturn]] void raiseColumnNotFound(const QString& column) {
  raiseFailure(errnum::kDbTooFewParameters,
               QStringLiteral("A coluna '%1' não existe no banco de dados").arg(column));
}

[[noreturn]] void raiseLocked() {
  raiseFailure(errnum::kDbLocked,
               QStringLiteral("O banco de dados está bloqueado por outro usuário"));
}

[[noreturn]] void raiseFileFailure(const QSqlError& error, const QString& text) {
  switch (error.nativeErrorCode().toInt() & 0xff) {
    case kSqliteBusy:
    case kSqliteLocked: raiseLocked();
    case kSqliteCorrupt:
      raiseFailure(errnum::kDbCorrupt,
                   QStringLiteral("O banco de dados está danificado ou incompleto"));
    case kSqliteNotADatabase:
      raiseFailure(errnum::kDbUnrecognizedFormat,
                   QStringLiteral("O arquivo não é um banco de dados reconhecido"));
    case kSqliteCantOpen:
      raiseFailure(errnum::kDbCannotOpen,
                   QStringLiteral("Não foi possível abrir o banco de dados"));
    // Also what reading a file says when it holds the journal of a write that was cut off,
    // which only a connection allowed to write can undo.
    case kSqliteReadOnly:
      raiseFailure(
          errnum::kDbGeneric,
          QStringLiteral("O banco de dados não pode ser gravado: está aberto só para "
                         "leitura, ou tem uma gravação interrompida (o arquivo -journal ao "
                         "lado dele) que só se desfaz com permissão de gravação na pasta; "
                         "abra-o no ERP e tente de novo"));
    default: break;
  }
  if (text.startsWith(QStringLiteral("no such table"))) raiseTableNotFound(afterColon(text));
  if (text.startsWith(QStringLiteral("no such column"))) raiseColumnNotFound(afterColon(text));
  if (text.contains(QStringLiteral("syntax error")) || text.contains(QStringLiteral("ambiguous")))
    raiseFailure(errnum::kDbSyntax, QStringLiteral("Erro na instrução SQL: ") + text);
  raiseFailure(errnum::kDbGeneric, QStringLiteral("Falha no banco de dados: ") + text);
}

// A connection the server ended or that broke: its state (SQLSTATE class 08, or 57P01 to
// 57P03 for a server shutting down), or no state at all when the socket closed under it.
bool isLostConnection(const QString& state, const QString& text) {
  return state.startsWith(QStringLiteral("08")) || state.startsWith(QStringLiteral("57P")) ||
         (state.isEmpty() && (text.contains(QStringLiteral("server closed the connection")) ||
                              text.contains(QStringLiteral("no connection to the server"))));
}

// The server's message on one line, without the "(state)" the driver appends to it: empty
// when the connection broke, which left "()" before the error path's "!".
QString serverText(const QString& text, const QSqlError& error) {
  QString line = text.simplified();
  const QString state = QLatin1Char('(') + error.nativeErrorCode() + QLatin1Char(')');
  if (line.endsWith(state)) line.chop(state.size());
  return line.trimmed();
}

[[noreturn]] void raiseServerLost(const QString& text) {
  throw Failure::serverLostFailure(
      QStringLiteral("A conexão com o servidor de banco de dados foi perdida: ") + text);
}

[[noreturn]] void raiseServerFailure(const QSqlError& error, const QString& text) {
  const QString state = error.nativeErrorCode();
  if (state == QStringLiteral("42P01")) raiseTableNotFound(quotedName(text));
  if (state == QStringLiteral("42703")) raiseColumnNotFound(quotedName(text));
  if (state == QStringLiteral("55P03") || state == QStringLiteral("40P01") ||
      state == QStringLiteral("40001"))
    raiseLocked();
  if (state.startsWith(QStringLiteral("42")))
    raiseFailure(errnum::kDbSyntax, QStringLiteral("Erro na instrução SQL: ") + text);
  if (isLostConnection(state, text)) raiseServerLost(text);
  if (state == QStringLiteral("57014"))
    raiseFailure(
        errnum::kDbGeneric,
        QStringLiteral("O servidor de banco de dados cancelou uma instrução que passou "
                       "de %1 segundos")
            .arg(
                std::chrono::duration_cast<std::chrono::seconds>(kServerStatementTimeout).count()));
  raiseFailure(errnum::kDbGeneric, QStringLiteral("Falha no banco de dados: ") + text);
}

// A libpq connection option value, quoted so that blanks and quotes stay inside it.
QString optionValue(const QString& value) {
  QString escaped = value;
  escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('\''), QStringLiteral("\\'"));
  return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

[[noreturn]] void raiseCannotConnect(const QString& uri, const QString& reason) {
  raiseFailure(errnum::kDbCannotOpen,
               QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1: %2")
                   .arg(shownUri(uri), reason));
}

// The URI may give the login less time than a server call has, never more: 0 (which the driver
// reads as no limit) and a longer one become the call's limit.
void capConnectTimeout(QUrlQuery& query) {
  const QString key = QStringLiteral("connect_timeout");
  const qint64 limit =
      std::chrono::duration_cast<std::chrono::seconds>(kServerSilenceLimit).count();
  bool number = false;
  const qint64 seconds = query.queryItemValue(key).toLongLong(&number);
  if (!number || (seconds > 0 && seconds <= limit)) return;
  query.removeAllQueryItems(key);
  query.addQueryItem(key, QString::number(limit));
}

// The server's address parts and its connection options; refuses a URI that holds a password.
void configure(QSqlDatabase& db, const QString& uri) {
  refuseSecrets(uri);
  const QUrl url(uri, QUrl::StrictMode);
  if (!url.isValid()) raiseCannotConnect(uri, QStringLiteral("endereço inválido"));
  QUrlQuery query(url);
  db.setHostName(url.host());
  db.setPort(url.port());
  db.setUserName(url.userName());
  db.setDatabaseName(url.path().mid(1));
  for (const auto& [key, value] : kDefaultOptions)
    if (!query.hasQueryItem(QLatin1String(key)))
      query.addQueryItem(QLatin1String(key), QLatin1String(value));
  capConnectTimeout(query);
  QStringList options;
  for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
    options.append(key + QLatin1Char('=') + optionValue(value));
  db.setConnectOptions(options.join(QLatin1Char(';')));
}

void runSetting(QSqlDatabase& db, const QString& uri, const QString& statement) {
  const ServerDeadline deadline(db.driver(), shownUri(uri));
  QSqlQuery query(db);
  if (query.exec(statement)) return;
  deadline.raiseIfExpired();
  raiseServerFailure(query.lastError(), query.lastError().text());
}

QString connectFailureReason(const QSqlError& error) {
  QString reason = error.databaseText().trimmed();
  if (reason.isEmpty()) reason = error.text().trimmed();
  if (reason.contains(QStringLiteral("password"), Qt::CaseInsensitive))
    reason += QStringLiteral(" (informe a senha ") + kPasswordPlaces + QLatin1Char(')');
  return reason;
}

// The driver's own queries after the login (its version, the encoding, the date style) wait
// on the server like any other call.
void openWithinDeadline(QSqlDatabase& db, const QString& uri) {
  const ServerDeadline deadline(db.driver(), shownUri(uri));
  const bool opened = db.open();
  deadline.raiseIfExpired();
  if (!opened) raiseCannotConnect(uri, connectFailureReason(db.lastError()));
}

void openConfigured(QSqlDatabase& db, const QString& uri, const ServerSession& session) {
  configure(db, uri);
  if (!session.password.isEmpty()) db.setPassword(session.password);
  openWithinDeadline(db, uri);
  // The server ends a statement of its own after this; a server that no longer answers at all
  // is left by the deadline around every call.
  runSetting(db, uri,
             QStringLiteral("SET statement_timeout = %1").arg(kServerStatementTimeout.count()));
  if (session.readOnly)
    runSetting(db, uri, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
  if (session.lockTimeoutMs > 0)
    runSetting(db, uri, QStringLiteral("SET lock_timeout = %1").arg(session.lockTimeoutMs));
}

}  // namespace

bool isServerUri(const QString& name) {
  return name.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
         name.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

// A command line is masked whole: the link and version after the URI are taken as part of it,
// so that no ';' in a password can end the URI early and show the rest.
QString shownUri(const QString& text) {
  if (!isServerUri(text)) return text;
  const UriPieces pieces = piecesOf(text);
  QString shown = text.left(pieces.start);
  const QStringView user = userPart(text, pieces);
  const qsizetype colon = user.indexOf(QLatin1Char(':'));
  if (pieces.at >= 0)
    shown +=
        (colon < 0 ? user.toString() : user.left(colon).toString() + QLatin1Char(':') + kHidden) +
        QLatin1Char('@');
  const qsizetype host = pieces.at >= 0 ? pieces.at + 1 : pieces.start;
  shown += text.mid(host, pieces.query - host);
  QStringList items;
  for (const QString& item : queryItems(text, pieces, "&#")) {
    const QStringView key = optionKey(item);
    if (!plainOptionKey(key))
      items << kHidden;
    else if (namesPassword(key))
      items << key.toString() + QLatin1Char('=') + kHidden;
    else
      items << item;
  }
  if (pieces.query < pieces.end) shown += QLatin1Char('?') + items.join(QLatin1Char('&'));
  return shown;
}

qsizetype serverUriLength(const QString& line) {
  const UriPieces pieces = piecesOf(line);
  const qsizetype semicolon = line.indexOf(QLatin1Char(';'), std::max(pieces.start, pieces.at));
  return semicolon < 0 ? line.size() : semicolon;
}

void openServer(const QString& connectionName, const QString& uri, const ServerSession& session) {
  try {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid())
      raiseCannotConnect(uri,
                         QStringLiteral("o driver QPSQL não está instalado (libqt6sql6-psql)"));
    openConfigured(db, uri, session);
  } catch (const Failure&) {
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
    throw;
  }
}

QVariant storedValue(const QVariant& value) {
  if (value.typeId() == QMetaType::Bool && !value.isNull()) return QVariant(value.toBool() ? 1 : 0);
  return value;
}

QVariant readValue(const QVariant& value) {
  if (value.isNull()) return value;
  if (value.typeId() == QMetaType::QDate) return value.toDate().toString(Qt::ISODate);
  if (value.typeId() == QMetaType::QDateTime)
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return value;
}

QString tableLookupSql(Engine engine) {
  if (engine == Engine::File)
    return QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? "
        "COLLATE NOCASE");
  return QStringLiteral(
      "SELECT table_name FROM information_schema.tables "
      "WHERE table_schema = current_schema() AND lower(table_name) = lower(?)");
}

QString indexLookupSql(Engine engine) {
  if (engine == Engine::File)
    return QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
        "AND name = ? COLLATE NOCASE");
  return QStringLiteral(
      "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
      "AND tablename = ? AND lower(indexname) = lower(?)");
}

QString indexColumnsSql(Engine engine) {
  if (engine == Engine::File)
    return QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno");
  return QStringLiteral(
      "SELECT a.attname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
      "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) "
      "WHERE c.relname = ? AND c.relnamespace = current_schema()::regnamespace "
      "ORDER BY array_position(i.indkey::int2[], a.attnum)");
}

QString identifier(const QString& name, Engine engine) {
  const QString stored = engine == Engine::Server ? name.toLower() : name;
  return QLatin1Char('"') + QString(stored).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
         QLatin1Char('"');
}

void raiseTableNotFound(const QString& table) {
  raiseFailure(errnum::kDbObjectNotFound,
               QStringLiteral("O mecanismo de banco de dados não encontrou a tabela ou consulta "
                              "de entrada '%1'")
                   .arg(table));
}

void raiseEngineFailure(const QSqlError& error, Engine engine) {
  const QString text =
      error.databaseText().isEmpty() ? error.text() : error.databaseText().trimmed();
  if (engine == Engine::Server) raiseServerFailure(error, serverText(text, error));
  raiseFileFailure(error, text);
}

}  // namespace danfe
