#include "demodata/erp_builder.h"
#include "render/formats.h"
#include "support/erp_fixture.h"
#include "support/program_run.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace danfe {
namespace {

const QString kAccessKeyMask =
    QStringLiteral("@@.@@@@.@@.@@@.@@@/@@@@-@@.@@.@@@.@@@@@@@@@.@@@.@@@.@@@-@");

QString danfePdf() { return test::builtProgram(QStringLiteral("danfe-pdf")); }

// A copy of the database taken in the middle of a write, with the journal that write left
// beside it, as a crash would leave them.
QString copyWithHotJournal(const QString& database, const QString& copy) {
  const QString name = QStringLiteral("gravacao-interrompida");
  {
    QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    writer.setDatabaseName(database);
    EXPECT_TRUE(writer.open());
    QSqlQuery query(writer);
    // A cache of one page spills the write into the file, so that the journal is needed.
    query.exec(QStringLiteral("PRAGMA cache_size = 1"));
    query.exec(QStringLiteral("BEGIN"));
    query.exec(QStringLiteral("CREATE TABLE lixo (x)"));
    for (int i = 0; i < 300; ++i)
      query.exec(QStringLiteral("INSERT INTO lixo VALUES (hex(randomblob(2000)))"));
    QDir().mkpath(QFileInfo(copy).path());
    EXPECT_TRUE(QFile::copy(database, copy));
    EXPECT_TRUE(
        QFile::copy(database + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
    query.exec(QStringLiteral("ROLLBACK"));
  }
  QSqlDatabase::removeDatabase(name);
  return copy;
}

QByteArray digest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class DanfePdfFixture : public ::testing::Test {
 protected:
  explicit DanfePdfFixture(Engine engine) : fixture(engine) {}

  QString argument(int32_t link) const {
    return fixture.path() + QStringLiteral(";%1;5.20.001").arg(link);
  }
  QString pdf() { return fixture.base().file(QStringLiteral("saida.pdf")); }
  QString pageText(int page) {
    return test::runProgram(
               QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), QStringLiteral("-layout"), pdf(), QStringLiteral("-")})
        .out;
  }
  QString pdfInfo() { return test::runProgram(QStringLiteral("pdfinfo"), {pdf()}).out; }

  test::ErpFixture fixture;
};

// danfe-pdf on the file and on the server: the same pages.
class DanfePdf : public DanfePdfFixture, public ::testing::WithParamInterface<Engine> {
 protected:
  DanfePdf() : DanfePdfFixture(GetParam()) {}
};

// What only a file can show: its bytes kept, links to it, a PDF beside it.
class DanfePdfOnFile : public DanfePdfFixture {
 protected:
  DanfePdfOnFile() : DanfePdfFixture(Engine::File) {}
};

TEST_P(DanfePdf, TwoPageInvoiceWithPageNumbersMaskedKeyAndReadableBarcodes) {
  fixture.addInvoice(1, 26);
  const QString key = fixture.load(1).accessKey;
  ASSERT_EQ(key.size(), 44);
  const QByteArray before = digest(fixture.path());

  const test::ProgramRun result = test::runProgram(danfePdf(), {argument(1), pdf()});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(digest(fixture.path()), before) << "the database is left as it was";
  EXPECT_TRUE(pdfInfo().contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))))
      << "two DANFE pages and the packing list";
  EXPECT_TRUE(pdfInfo().contains(QStringLiteral("595 x 842 pts (A4)")));

  for (int page = 1; page <= 2; ++page) {
    const QString text = pageText(page);
    EXPECT_TRUE(text.contains(QStringLiteral("Página %1/2").arg(page))) << page;
    EXPECT_TRUE(text.contains(formatMask(key, kAccessKeyMask))) << page;
    const QString prefix = fixture.base().file(QStringLiteral("pagina"));
    test::runProgram(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                      QStringLiteral("-l"), QString::number(page), pdf(), prefix});
    const test::ProgramRun decoded = test::runProgram(
        QStringLiteral("zbarimg"),
        {QStringLiteral("--raw"), QStringLiteral("-q"), prefix + QStringLiteral(".png")});
    EXPECT_EQ(decoded.out.trimmed(), key) << "page " << page;
  }
}

TEST_P(DanfePdf, LandscapeAndDepartureOptions) {
  fixture.addInvoice(1, 2, {{"Dia", "2001-01-01"}});
  const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  ASSERT_EQ(test::runProgram(danfePdf(), {argument(1), pdf()}).exitCode, 0);
  EXPECT_FALSE(pageText(1).contains(today));
  const test::ProgramRun result = test::runProgram(
      danfePdf(), {argument(1), pdf(), QStringLiteral("--paisagem"), QStringLiteral("--saida")});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_TRUE(pdfInfo().contains(QStringLiteral("842 x 595 pts (A4)")));
  EXPECT_TRUE(pageText(1).contains(today)) << "the departure date is the day of printing";
}

// Every refusal and failure ends with its own status and a message, and loses nothing: the
// databases keep every byte, an earlier PDF at the output stays as it was and no partial file
// is left beside it.  A good run replaces the earlier PDF whole.
TEST_F(DanfePdfOnFile, RefusesOrFailsWithItsOwnStatusAndLosesNothing) {
  const QString key = accessKeyFor("35", QDate(2026, 12, 10), kEmitterCnpj, 1, 1);
  fixture.addInvoice(1, 1);
  fixture.addInvoice(2, 1, {{"Tipo_Impressao", 2}});
  const struct {
    int32_t link;
    QString key;
  } storedKeys[] = {{3, key.left(43)}, {6, key.left(10) + "abc" + key.mid(13)}, {7, key}};
  for (const auto& k : storedKeys) fixture.addInvoice(k.link, 1, {{"ChaveNFe", k.key}});
  test::ErpFixture withoutEmitter;
  withoutEmitter.addInvoice(1, 1);
  withoutEmitter.builder().execute("DROP TABLE Tabela_Config");
  withoutEmitter.builder().execute("DROP TABLE Tabela_Unidade_Negocio");
  test::ErpFixture withoutRecipients;
  withoutRecipients.addInvoice(1, 1);
  withoutRecipients.builder().execute("DROP TABLE Tabela_Cli");

  const QString folder = fixture.base().path();
  const QString db = fixture.path();
  const QString dashDb = fixture.base().file("-erp.db");
  ASSERT_TRUE(QFile::copy(db, dashDb));
  ASSERT_TRUE(QFile::link(db, fixture.base().file("atalho.pdf")));
  ASSERT_EQ(::link(QFile::encodeName(db).constData(),
                   QFile::encodeName(fixture.base().file("vinculo.pdf")).constData()),
            0);
  {
    ErpBuilder municipalityFile(fixture.base().file("Ceps.mdb"),
                                ErpBuilder::Schema::MunicipalityFile);
  }
  const QString interrupted =
      copyWithHotJournal(db, fixture.base().file(QStringLiteral("interrompida/erp.db")));
  const QString fifo = fixture.base().file("fila");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QStringList kept = {db, dashDb, fixture.base().file("Ceps.mdb"), withoutEmitter.path(),
                            withoutRecipients.path()};
  QList<QByteArray> keptDigests;
  for (const QString& file : kept) keptDigests << digest(file);
  const QByteArray earlier = "%PDF-1.4 de uma impressão anterior";
  const auto invoiceArgument = [&](const QString& database, const QString& link) {
    return database + ";" + link + ";5.20.001";
  };

  const struct {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* message;
    const char* absent = nullptr;
    bool fileSizeLimit = false;  // a write error part way: files may not grow beyond 4 KB
  } cases[] = {
      {"good run", {invoiceArgument(db, "1"), pdf()}, 0, ""},
      {"usage", {invoiceArgument(db, "1")}, 2, "Uso: danfe-pdf"},
      {"unknown option", {invoiceArgument(db, "1"), pdf(), "--cor"}, 2, "Opção desconhecida"},
      {"database path beginning with -",
       {invoiceArgument("-erp.db", "1"), pdf()},
       2,
       "escreva -- antes dele"},
      {"database path beginning with - after --",
       {"--", invoiceArgument("-erp.db", "1"), pdf()},
       0,
       ""},
      {"link not a number",
       {invoiceArgument(db, "um"), pdf()},
       2,
       "Linha de comando inválida (Ocorreu o erro 13"},
      {"link with a fraction",
       {invoiceArgument(db, "1.5"), pdf()},
       2,
       "Linha de comando inválida (Ocorreu o erro 13"},
      {"link rounding to even",
       {invoiceArgument(db, "2.5"), pdf()},
       2,
       "Linha de comando inválida (Ocorreu o erro 13"},
      {"link with a decimal comma",
       {invoiceArgument(db, "1,5"), pdf()},
       2,
       "Linha de comando inválida (Ocorreu o erro 13"},
      {"link with an exponent",
       {invoiceArgument(db, "2e0"), pdf()},
       2,
       "Linha de comando inválida (Ocorreu o erro 13"},
      {"missing database",
       {invoiceArgument(fixture.base().file("nada.db"), "1"), pdf()},
       3,
       "Banco de dados não encontrado"},
      {"database is a FIFO", {invoiceArgument(fifo, "1"), pdf()}, 3, "não é um arquivo comum"},
      {"database with an interrupted write",
       {invoiceArgument(interrupted, "1"), pdf()},
       3,
       "tem uma gravação interrompida (o arquivo -journal ao lado dele)"},
      {"XML is a FIFO", {"--xml", fifo, pdf()}, 3, "não é um arquivo comum"},
      {"empty XML path", {"--xml", "", pdf()}, 2, "A opção --xml pede um caminho, e veio vazia"},
      {"empty batch folder", {"--lote", "", "nota.xml"}, 2, "A opção --lote pede um caminho"},
      {"unknown link",
       {invoiceArgument(db, "99"), pdf()},
       4,
       "A nota não foi encontrada !\nLink: 99",
       "não é uma nota fiscal eletrônica"},
      {"not electronic",
       {invoiceArgument(db, "2"), pdf()},
       4,
       "A nota número 000002 não é uma nota fiscal eletrônica."},
      {"stored key of 43 digits",
       {invoiceArgument(db, "3"), pdf()},
       4,
       "A chave da NFe da nota número 000003 não é válida: são 44 caracteres, o último o dígito "
       "verificador."},
      {"stored key with letters",
       {invoiceArgument(db, "6"), pdf()},
       4,
       "(Rotinas_NFe.Func_Calcula_DV_Modulo11)"},
      {"stored key of another invoice",
       {invoiceArgument(db, "7"), pdf()},
       4,
       "A chave da NFe não pertence a esta nota."},
      {"output is the database", {invoiceArgument(db, "1"), db}, 5, "é o próprio arquivo"},
      {"output is the database spelled ./",
       {invoiceArgument(db, "1"), "./erp.db"},
       5,
       "é o próprio arquivo"},
      {"output is the database spelled from its folder",
       {invoiceArgument("erp.db", "1"), folder + "/LOGs/../erp.db"},
       5,
       "é o próprio arquivo"},
      {"output is a symlink to the database",
       {invoiceArgument(db, "1"), "atalho.pdf"},
       5,
       "é o próprio arquivo"},
      {"output is a hard link to the database",
       {invoiceArgument(db, "1"), "vinculo.pdf"},
       5,
       "é o próprio arquivo"},
      {"output is the municipality file",
       {invoiceArgument(db, "1"), "Ceps.mdb"},
       5,
       "é o próprio arquivo"},
      {"output is a device that cannot be written",
       {invoiceArgument(db, "1"), "/dev/full"},
       5,
       "não é um arquivo comum"},
      {"output folder missing",
       {invoiceArgument(db, "1"), fixture.base().file("nao/existe/saida.pdf")},
       5,
       "Não foi possível gravar o arquivo"},
      {"write error part way",
       {invoiceArgument(db, "1"), pdf()},
       5,
       "Não foi possível gravar o arquivo",
       nullptr,
       true},
      {"emitter tables missing",
       {invoiceArgument(withoutEmitter.path(), "1"), pdf()},
       1,
       "nenhum PDF foi gravado"},
      {"recipient table missing",
       {invoiceArgument(withoutRecipients.path(), "1"), pdf()},
       1,
       "nenhum PDF foi gravado"},
  };
  QDir().mkpath(folder + "/LOGs");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile previous(pdf());
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write(earlier);
    previous.close();
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
    // The shell ignores the signal of the size limit, so that the write itself fails.
    const QString limited = QStringLiteral("trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"");
    const test::ProgramRun result =
        c.fileSizeLimit
            ? test::runProgram("/bin/sh", QStringList{"-c", limited, danfePdf()} + c.arguments,
                               {.workingDirectory = folder})
            : test::runProgram(danfePdf(), c.arguments, {.workingDirectory = folder});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    if (c.absent) {
      EXPECT_FALSE(result.err.contains(QString::fromUtf8(c.absent))) << result.err.toStdString();
    }
    for (qsizetype i = 0; i < kept.size(); ++i)
      EXPECT_EQ(digest(kept[i]), keptDigests[i]) << kept[i].toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden), before)
        << "no file left behind";
    QFile now(pdf());
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    const QByteArray written = now.readAll();
    if (c.exitCode == 0) {
      EXPECT_TRUE(written.startsWith("%PDF") && written.trimmed().endsWith("%%EOF"))
          << "a whole PDF";
    } else {
      EXPECT_EQ(written, earlier) << "the earlier PDF is kept";
    }
  }
}

// The file descriptors of a process that point into a folder.
QStringList openFilesIn(qint64 pid, const QString& folder) {
  QStringList targets;
  const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
  for (const QString& fd :
       QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    char target[4096];
    const ssize_t size =
        ::readlink(QFile::encodeName(fds + "/" + fd).constData(), target, sizeof target - 1);
    if (size <= 0) continue;
    const QString path = QFile::decodeName(QByteArray(target, size));
    if (path.startsWith(folder + "/")) targets << path;
  }
  return targets;
}

// Killed while it writes, a run leaves the earlier PDF as it was and no file beside it.
TEST_F(DanfePdfOnFile, AKilledRunLeavesTheEarlierPdfAndNothingElse) {
  fixture.builder().begin();
  fixture.addInvoice(1, 1000);  // forty pages: long enough to be caught at work
  fixture.builder().commit();
  const QByteArray earlier = "%PDF-1.4 de uma impressão anterior";
  QFile previous(pdf());
  ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
  previous.write(earlier);
  previous.close();
  const QString folder = fixture.base().path();
  const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);

  QProcess process;
  process.start(danfePdf(), {argument(1), pdf()});
  ASSERT_TRUE(process.waitForStarted());
  bool writing = false;
  while (!writing && process.state() == QProcess::Running) {
    const QStringList open = openFilesIn(process.processId(), folder);
    writing = std::any_of(open.begin(), open.end(),
                          [&](const QString& path) { return path != fixture.path(); });
    if (writing) {
      process.kill();
    }
  }
  process.waitForFinished();
  ASSERT_TRUE(writing) << "the run ended before it could be killed while writing";
  EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
  QFile now(pdf());
  ASSERT_TRUE(now.open(QIODevice::ReadOnly));
  EXPECT_EQ(now.readAll(), earlier);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
}

DANFE_INSTANTIATE_FOR_ENGINES(DanfePdf);

}  // namespace
}  // namespace danfe
