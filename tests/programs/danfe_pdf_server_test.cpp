#include "diagnostics/failure.h"
#include "invoice/database.h"
#include "support/engines.h"
#include "support/program_run.h"
#include "support/silent_proxy.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace danfe {
namespace {

using test::ServerDatabase;

QString program(const char* name) { return test::builtProgram(QLatin1String(name)); }

QStringList pageTexts(const QString& pdf) {
  QStringList pages = test::runProgram(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                          .out.split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// The demo database as a file and as its copy on the server, made once for the suite; each
// demo invoice printed from both must read the same, page by page.
class DemoOnBothEngines : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    if (!test::serverAvailable() && !test::serverRequired()) return;
    base_ = new test::TempBase;
    server_ = new ServerDatabase;
    const test::ProgramRun made = test::runProgram(program("danfe-demo-db"), {file()});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    copy_ = new test::ProgramRun(test::runProgram(
        program("danfe-demo-db"), {QStringLiteral("--copy"), file(), server_->uri()}));
  }
  static void TearDownTestSuite() {
    delete copy_;
    delete server_;
    delete base_;
    copy_ = nullptr;
    server_ = nullptr;
    base_ = nullptr;
  }
  void SetUp() override {
    DANFE_SKIP_WITHOUT_SERVER();
    ASSERT_EQ(copy_->exitCode, 0) << copy_->err.toStdString();
    ASSERT_TRUE(copy_->out.contains(QStringLiteral("Tabela_Nota1: 14 linhas")))
        << copy_->out.toStdString();
  }
  static QString file() { return base_->file(QStringLiteral("demo.db")); }

  static QStringList printed(const QString& database, const QString& name) {
    const QString pdf = base_->file(name);
    const test::ProgramRun result = test::runProgram(
        program("danfe-pdf"), {database + QStringLiteral(";%1;5.20.001").arg(GetParam()), pdf});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return pageTexts(pdf);
  }

  static test::TempBase* base_;
  static ServerDatabase* server_;
  static test::ProgramRun* copy_;
};

test::TempBase* DemoOnBothEngines::base_ = nullptr;
ServerDatabase* DemoOnBothEngines::server_ = nullptr;
test::ProgramRun* DemoOnBothEngines::copy_ = nullptr;

TEST_P(DemoOnBothEngines, TheServerCopyPrintsTheSamePages) {
  const QStringList fromFile = printed(file(), QStringLiteral("arquivo-%1.pdf").arg(GetParam()));
  const QStringList fromServer =
      printed(server_->uri(), QStringLiteral("servidor-%1.pdf").arg(GetParam()));
  ASSERT_FALSE(fromFile.isEmpty());
  ASSERT_EQ(fromServer.size(), fromFile.size());
  for (int page = 0; page < fromFile.size(); ++page)
    EXPECT_EQ(fromServer[page].toStdString(), fromFile[page].toStdString())
        << "página " << page + 1;
}

INSTANTIATE_TEST_SUITE_P(, DemoOnBothEngines, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12),
                         [](const auto& info) { return "Nota" + std::to_string(info.param); });

// danfe-pdf on server addresses that cannot work: each ends within the connect timeout with
// exit 3 and a message that says why, and no secret in what it prints or logs.
class BadServer : public ::testing::Test {
 protected:
  void SetUp() override { DANFE_SKIP_WITHOUT_SERVER(); }

  // The test server's URI with `change` applied to it.
  static QString uri(const std::function<void(QUrl&, QUrlQuery&)>& change) {
    QUrl url(test::serverUri(QStringLiteral("postgres")));
    QUrlQuery query(url);
    change(url, query);
    url.setQuery(query);
    return url.toString();
  }
};

TEST_F(BadServer, EachCaseEndsInTimeWithExitThreeAndItsMessage) {
  const QString secret = QStringLiteral("segredo-que-nao-pode-vazar");
  const struct {
    const char* name;
    QString database;
    QString password;
    const char* message;
  } cases[] = {
      {"unreachable host",
       QStringLiteral("postgresql://erp@192.0.2.1:5432/erp"),
       {},
       "Não foi possível conectar"},
      {"wrong port",
       uri([](QUrl&, QUrlQuery& q) { q.addQueryItem("port", "1"); }),
       {},
       "Não foi possível conectar"},
      {"wrong database",
       uri([](QUrl& u, QUrlQuery&) { u.setPath("/nao_existe"); }),
       {},
       "nao_existe"},
      {"wrong password", uri([](QUrl& u, QUrlQuery&) {
         u.setUserName(qEnvironmentVariable("DANFE_TEST_POSTGRES_USER"));
       }),
       secret, "DANFE_ERP_PASSWORD"},
      {"password in the URI",
       uri([&](QUrl& u, QUrlQuery&) { u.setPassword(secret); }),
       {},
       "não pode conter a senha"},
  };
  test::TempBase base;
  for (const auto& c : cases) {
    test::ProgramSetting setting;
    QProcessEnvironment& env = setting.environment;
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!c.password.isEmpty()) env.insert(QStringLiteral("DANFE_ERP_PASSWORD"), c.password);
    const QString pdf = base.file(QStringLiteral("saida.pdf"));
    QElapsedTimer clock;
    clock.start();
    const test::ProgramRun result = test::runProgram(
        program("danfe-pdf"), {c.database + QStringLiteral(";1;5.20.001"), pdf}, setting);
    EXPECT_LT(clock.elapsed(), 10000) << c.name;
    EXPECT_EQ(result.exitCode, 3) << c.name << ": " << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message)))
        << c.name << ": " << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(secret)) << c.name;
    EXPECT_FALSE(QFile::exists(pdf)) << c.name;
  }
  EXPECT_FALSE(base.logLines().join("\n").contains(secret));
}

// The password from DANFE_ERP_PASSWORD opens a role that asks for one.
TEST_F(BadServer, ThePasswordFromTheEnvironmentOpensTheServer) {
  const QString role = qEnvironmentVariable("DANFE_TEST_POSTGRES_USER");
  if (role.isEmpty()) GTEST_SKIP() << "sem papel com senha no servidor de teste";
  Database db;
  db.open(uri([&](QUrl& u, QUrlQuery&) { u.setUserName(role); }),
          OpenOptions{.readOnly = true,
                      .connect = QStringLiteral(";pwd=") +
                                 qEnvironmentVariable("DANFE_TEST_POSTGRES_PASSWORD")});
  EXPECT_EQ(db.openRecordset("SELECT 1 + 1").field(0).toInt32(), 2);
}

// A server that goes away under an open connection fails the next statement at once.
TEST_F(BadServer, AServerGoneMidRunIsAFailureNotAHang) {
  ServerDatabase server;
  Database db;
  db.open(server.uri(), OpenOptions{.readOnly = true, .connect = {}});
  server.terminateConnections();
  QElapsedTimer clock;
  clock.start();
  try {
    db.openRecordset("SELECT 1");
    FAIL() << "a statement on a lost connection answered";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), errnum::kDbGeneric);
    EXPECT_TRUE(failure.message().contains("perdida")) << failure.message().toStdString();
  }
  EXPECT_LT(clock.elapsed(), 5000);
  db.close();
}

// A server that stops answering without closing (a proxy in front of it goes silent), before
// the session starts, right after the login (at the driver's own first query), at the first
// statement of the session or at the items' query, with a connect_timeout of the URI's or the
// program's: each run should end within the deadline with exit 3, naming the server without
// its password, and write no PDF.
TEST_F(BadServer, ASilentServerEndsTheRunInTime) {
  ServerDatabase server;
  const test::ProgramRun made = test::runProgram(program("danfe-demo-db"), {server.uri()});
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  const struct {
    const char* name;
    QByteArray silentFrom;
    const char* options;  // added to the URI's query
    const char* message;
  } cases[] = {
      {"connect", "", "", "Não foi possível conectar ao servidor de banco de dados"},
      {"connect without a timeout of the URI's", "", "&connect_timeout=0",
       "Não foi possível conectar ao servidor de banco de dados"},
      {"right after the login", "SELECT version()", "", "não respondeu em 12 segundos"},
      {"right after the login without a timeout of the URI's", "SELECT version()",
       "&connect_timeout=0", "não respondeu em 12 segundos"},
      {"right after the login with a longer timeout of the URI's", "SELECT version()",
       "&connect_timeout=600", "não respondeu em 12 segundos"},
      {"first statement", "statement_timeout", "", "não respondeu em 12 segundos"},
      {"items", "Tabela_Nota2", "", "não respondeu em 12 segundos"},
  };
  test::TempBase base;
  for (const auto& c : cases) {
    test::SilentProxy proxy(test::testServerSocket(), c.silentFrom);
    const QString pdf = base.file(QStringLiteral("saida.pdf"));
    QElapsedTimer clock;
    clock.start();
    const test::ProgramRun result = test::runProgram(
        program("danfe-pdf"),
        {proxy.uri(server.name()) + QLatin1String(c.options) + QStringLiteral(";1;5.20.001"), pdf});
    EXPECT_LT(clock.elapsed(), 16000) << c.name;
    EXPECT_EQ(result.exitCode, 3) << c.name << ": " << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message)))
        << c.name << ": " << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("127.0.0.1:%1").arg(proxy.port())))
        << c.name << ": " << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("()!"))) << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf)) << c.name;
  }
}

// A batch of the server's invoices whose server falls silent at the first: that one and every
// one after it end with exit 3 and the reason a single run gives, without waiting again.
TEST_F(BadServer, ABatchWhoseServerFallsSilentEndsEveryInvoiceLeftWithExitThree) {
  ServerDatabase server;
  const test::ProgramRun made = test::runProgram(program("danfe-demo-db"), {server.uri()});
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  test::SilentProxy proxy(test::testServerSocket(), "Tabela_Nota2");
  test::TempBase base;
  QElapsedTimer clock;
  clock.start();
  const test::ProgramRun result = test::runProgram(
      program("danfe-pdf"), {QStringLiteral("--lote"), base.file(QStringLiteral("pdfs")),
                             proxy.uri(server.name()) + QStringLiteral(";1-3;5.20.001")});
  EXPECT_LT(clock.elapsed(), 16000);
  EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
  const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4) << result.out.toStdString();
  EXPECT_EQ(lines[3], QStringLiteral("Notas: 3; impressas: 0; não impressas: 3"));
  for (int link = 1; link <= 3; ++link) {
    EXPECT_TRUE(
        lines[link - 1].startsWith(QStringLiteral("link %1: não impresso (saída 3): ").arg(link)))
        << lines[link - 1].toStdString();
    EXPECT_TRUE(lines[link - 1].contains(QStringLiteral("não respondeu em 12 segundos")))
        << lines[link - 1].toStdString();
  }
}

// Server addresses that hold a secret, in the user part, in an option or in an encoded option
// name, for one invoice and for a batch: each is refused before it is parsed or shown, and
// neither the output nor the log holds the secret.  No server is needed: nothing is ever sent
// to one.
TEST(ServerUriSecrets, NoSecretReachesTheOutputOrTheLog) {
  const QString secret = QStringLiteral("Secret4");
  const struct {
    const char* line;
    int exit;
    const char* message;
  } cases[] = {
      {"postgresql://erp:TopSecret4@localhost:99999/erp;1;x", 3, "não pode conter a senha"},
      {"postgresql://erp:TopSecret4@127.0.0.1:1/erp;1;x", 3, "não pode conter a senha"},
      {"POSTGRES://erp:Top%40Secret4@127.0.0.1:1/erp;1;x", 3, "não pode conter a senha"},
      {"postgresql://erp:Top/Secret4@127.0.0.1:1/erp;1;x", 3, "não pode conter a senha"},
      {"postgresql://erp@127.0.0.1:1/erp?sslmode=disable&password=TopSecret4;1;x", 3,
       "não pode conter a senha"},
      {"postgresql://erp@127.0.0.1:1/erp?PassWord=TopSecret4;1;x", 3, "não pode conter a senha"},
      {"postgresql://erp@127.0.0.1:1/erp?sslpassword=TopSecret4;1;x", 3, "não pode conter a senha"},
      {"postgresql://erp@127.0.0.1:1/erp?password%3D%27TopSecret4%27%20sslmode=disable;1;x", 3,
       "não pode conter a senha"},
      {"postgresql://erp@127.0.0.1:1/erp?sslmode%3Ddisable%20user%3DTopSecret4=x;1;x", 3,
       "opção de nome inválido"},
      {"postgresql://erp:TopSecret4@127.0.0.1:1/erp;um;x", 2, "Linha de comando inválida"},
      // A password holding ';', '@', '%' or quotes stays inside the URI, whatever the split.
      {"postgresql://erp:ab;Secret4@127.0.0.1:1/erp;1;x", 3, "não pode conter a senha"},
      {"postgresql://erp:ab;1;Secret4@127.0.0.1:1/erp;1;x", 3, "não pode conter a senha"},
      {"postgresql://erp:ab;Secret4@127.0.0.1:1/erp;1", 2, "Linha de comando inválida"},
      {"postgresql://erp:a@b%Secret4@127.0.0.1:1/erp;1;x", 3, "não pode conter a senha"},
      {"postgresql://erp:a'b\"Secret4@127.0.0.1:1/erp;1;x", 3, "não pode conter a senha"},
      {"postgresql://erp@127.0.0.1:1/erp?password=ab;Secret4;1;x", 2, "Linha de comando inválida"},
      {"postgresql://erp@127.0.0.1:1/erp?password='ab;Secret4';1;x", 2,
       "Linha de comando inválida"},
      {"postgresql://erp@127.0.0.1:1/erp?password=\"a@b%Secret4\";1;x", 3,
       "não pode conter a senha"},
      {"postgresql://erp@127.0.0.1:1/erp?sslmode=disable&password=a;b;Secret4;1;x", 2,
       "Linha de comando inválida"},
  };
  test::TempBase base;
  const test::ProgramLog log;
  const QString folder = base.file(QStringLiteral("lote"));
  for (const auto& c : cases) {
    const QString line = QString::fromUtf8(c.line);
    const QString pdf = base.file(QStringLiteral("saida.pdf"));
    const test::ProgramRun single = test::runProgram(program("danfe-pdf"), {line, pdf});
    const test::ProgramRun batch =
        test::runProgram(program("danfe-pdf"), {QStringLiteral("--lote"), folder, line});
    EXPECT_EQ(single.exitCode, c.exit) << c.line << ": " << single.err.toStdString();
    EXPECT_TRUE(single.err.contains(QString::fromUtf8(c.message)))
        << c.line << ": " << single.err.toStdString();
    EXPECT_NE(batch.exitCode, 0) << c.line;
    for (const test::ProgramRun& run : {single, batch}) {
      const QString said = run.out + run.err;
      EXPECT_FALSE(said.contains(secret)) << c.line << ": " << said.toStdString();
    }
    EXPECT_FALSE(QFile::exists(pdf)) << c.line;
  }
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.pdf")}).isEmpty());
  EXPECT_TRUE(log.added().contains(QStringLiteral("não pode conter a senha")));
  EXPECT_FALSE(log.added().contains(secret)) << log.added().toStdString();
}

}  // namespace
}  // namespace danfe
