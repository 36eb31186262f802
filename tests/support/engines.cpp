#include "support/engines.h"

#include "diagnostics/failure.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>

#include <iostream>

namespace danfe::test {
namespace {

constexpr const char* kServerVariable = "DANFE_TEST_POSTGRES";

QString newName(const char* prefix) {
  static QAtomicInt counter;
  return QStringLiteral("%1_%2_%3")
      .arg(QLatin1String(prefix))
      .arg(QCoreApplication::applicationPid())
      .arg(counter.fetchAndAddRelaxed(1));
}

}  // namespace

bool serverRequired() {
  return qEnvironmentVariable("DANFE_REQUIRE_POSTGRES") == QLatin1String("1");
}

bool serverAvailable() { return !qEnvironmentVariableIsEmpty(kServerVariable); }

std::vector<Engine> testEngines() {
  if (serverAvailable() || serverRequired()) return {Engine::File, Engine::Server};
  static const bool told = [] {
    std::cerr << "Sem servidor PostgreSQL de teste (" << kServerVariable
              << "): os testes no servidor ficam de fora\n";
    return true;
  }();
  (void)told;
  return {Engine::File};
}

std::vector<Engine> serverOnly() {
  const std::vector<Engine> engines = testEngines();
  return engines.back() == Engine::Server ? std::vector<Engine>{Engine::Server}
                                          : std::vector<Engine>{};
}

std::string engineName(Engine engine) { return engine == Engine::Server ? "Servidor" : "Arquivo"; }

QString serverUri(const QString& database) {
  if (qEnvironmentVariableIsEmpty(kServerVariable))
    raiseFailure(errnum::kDbCannotOpen,
                 QStringLiteral("servidor de teste ausente: DANFE_TEST_POSTGRES não definida"));
  QUrl url(qEnvironmentVariable(kServerVariable));
  if (!database.isEmpty()) url.setPath(QLatin1Char('/') + database);
  return url.toString();
}

void serverAdmin(const QString& sql) {
  const QString connection = newName("admin");
  openServer(connection, serverUri(), {});
  QString error;
  {
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!query.exec(sql)) error = query.lastError().text();
  }
  QSqlDatabase::database(connection, false).close();
  QSqlDatabase::removeDatabase(connection);
  if (!error.isEmpty()) raiseFailure(errnum::kDbGeneric, sql + QStringLiteral(": ") + error);
}

ServerDatabase::ServerDatabase() : name_(newName("danfe_teste")) {
  serverAdmin(QStringLiteral("CREATE DATABASE ") + name_);
}

ServerDatabase::~ServerDatabase() {
  try {
    serverAdmin(QStringLiteral("DROP DATABASE IF EXISTS ") + name_ +
                QStringLiteral(" WITH (FORCE)"));
  } catch (const Failure& failure) {
    std::cerr << "banco de teste " << name_.toStdString()
              << " não removido: " << failure.message().toStdString() << "\n";
  }
}

void ServerDatabase::terminateConnections() const {
  serverAdmin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                             "WHERE datname = '") +
              name_ + QStringLiteral("' AND pid <> pg_backend_pid()"));
}

}  // namespace danfe::test
