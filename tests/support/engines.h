#pragma once

#include "invoice/engine.h"

#include <QString>

#include <string>
#include <vector>

namespace danfe::test {

// The engines a parametrised suite runs on: always the file; the server too when the test
// server is there (DANFE_TEST_POSTGRES, exported by scripts/postgres.sh) or required
// (DANFE_REQUIRE_POSTGRES=1, then a missing server fails those tests instead of leaving them
// out).
std::vector<Engine> testEngines();
bool serverRequired();
// The test server is named; without it a server-only test skips unless serverRequired().
bool serverAvailable();
// {Engine::Server} when the server tests run, else nothing: for suites that only make sense
// on a server (instantiate them with DANFE_INSTANTIATE_ON_SERVER).
std::vector<Engine> serverOnly();
// "Arquivo" or "Servidor", for test names.
std::string engineName(Engine engine);

// The test server's URI for `database` (its own database when empty).
QString serverUri(const QString& database = {});

// A fresh empty database on the test server, dropped again (with whatever still connects to
// it) when the object goes.
class ServerDatabase {
 public:
  ServerDatabase();
  ~ServerDatabase();
  ServerDatabase(const ServerDatabase&) = delete;
  ServerDatabase& operator=(const ServerDatabase&) = delete;

  const QString& name() const { return name_; }
  QString uri() const { return serverUri(name_); }
  // Ends every other connection to this database, as a server going away would.
  void terminateConnections() const;

 private:
  QString name_;
};

// Runs one statement on the test server's own database as its superuser.
void serverAdmin(const QString& sql);

}  // namespace danfe::test

// Skips the calling server-only test when there is no test server and none is required.
#define DANFE_SKIP_WITHOUT_SERVER()                                          \
  if (!::danfe::test::serverAvailable() && !::danfe::test::serverRequired()) \
  GTEST_SKIP() << "sem servidor PostgreSQL de teste (DANFE_TEST_POSTGRES)"

// Test names say the engine: Suite.Test/Arquivo, Suite.Test/Servidor.
#define DANFE_INSTANTIATE_FOR_ENGINES(Suite)                                           \
  INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::ValuesIn(::danfe::test::testEngines()), \
                           [](const auto& info) { return ::danfe::test::engineName(info.param); })

#define DANFE_INSTANTIATE_ON_SERVER(Suite)                                            \
  GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Suite);                               \
  INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::ValuesIn(::danfe::test::serverOnly()), \
                           [](const auto& info) { return ::danfe::test::engineName(info.param); })
