#pragma once

#include <QSqlError>
#include <QString>
#include <QVariant>


namespace danfe {

// The two engines behind the one data layer: the embedded file database and a database
// server.  The command line's database piece names a server by its URI scheme
// ("postgresql://erp@dbserver:5432/erp"); anything else is a file path.
enum class Engine { File, Server };

bool isServerUri(const QString& name);
inline Engine engineOf(const QString& name) {
  return isServerUri(name) ? Engine::Server : Engine::File;
}

// The password a connection gets: the one of the connect string (";pwd=..."), else none, so
// that the driver looks in its own places (~/.pgpass, PGPASSWORD, a service file).
struct ServerSession {
  QString password;
  bool readOnly = false;
  int lockTimeoutMs = 0;  // waiting for another connection's lock gives up after this
};

// The text with the password of the server URI it begins with (in the user part or an option)
// and any option of an unusual name replaced by "***": what messages and the log show of a
// URI or of a whole command line beginning with one.  Any other text comes back as it is.
QString shownUri(const QString& text);

// How long the server URI that a command line ("<uri>;<link>;<version>") begins with is: up to
// the first ';' after its user part, so that a password holding ';' stays inside the URI, to be
// refused and masked with it, and never becomes the link.
qsizetype serverUriLength(const QString& line);

// Adds and opens the connection `connectionName` to the server that `uri` names.  A URI that
// carries a password, or an option whose name is not plain lower-case letters and '_', is
// refused (failure 3051, saying where the password goes) before it is parsed; so is a server
// that cannot be reached within the connect timeout (a few seconds unless the URI says).  The
// session is read-only (every transaction) when asked.  On failure no connection is left.
void openServer(const QString& connectionName, const QString& uri, const ServerSession& session);

// A value as the engine stores it: the ERP keeps booleans as small integers on both engines.
QVariant storedValue(const QVariant& value);
// A value read from the server in the form the file engine gives: dates and times as ISO text.
QVariant readValue(const QVariant& value);

// Catalogue statements, one "?" each: the table of that name, the index of a table (two "?"),
// the columns of an index in key order.  Names are compared without case.
QString tableLookupSql(Engine engine);
QString indexLookupSql(Engine engine);
QString indexColumnsSql(Engine engine);
// A table or column name in a statement: the server's schema was made with unquoted names,
// which it keeps in lower case.
QString identifier(const QString& name, Engine engine);

// Failure 3078, the table or query `table` was not found.
[[noreturn]] void raiseTableNotFound(const QString& table);

// Raises the Failure that stands for an engine error (3078 for a missing table, 3343 for a
// file that is not a database, 3218 for a locked row or file, 3146 for a lost server, ...).
[[noreturn]] void raiseEngineFailure(const QSqlError& error, Engine engine = Engine::File);

}  // namespace danfe
