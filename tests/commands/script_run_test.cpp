#include "demodata/nfe_xml_sample.h"
#include "support/erp_fixture.h"
#include "support/pdf_queue.h"
#include "support/program_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>

namespace danfe {
namespace {

using test::kPdfQueue;

// danfe-pdf as a script runs it, in the test's folder: what it writes on each stream, the JSON
// report read back as objects, and the PDFs it sends to a CUPS queue.
class ScriptRun : public ::testing::Test {
 protected:
  QString file(const QString& name) { return erp.base().file(name); }
  // The NF-e `number` of this process written to `name`: the job titles carry the note's key,
  // and other test programs may print on the same queue at the same time.
  NfeSample writeNote(const QString& name, int number, int goods = 1) {
    NfeSample sample;
    sample.number = static_cast<int32_t>(getpid() % 1000000) * 10 + number;
    sample.goods = goods;
    QFile out(file(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(sample.xml());
    return sample;
  }
  test::ProgramRun danfePdf(const QStringList& arguments,
                            const std::map<QString, QString>& environment = {}) {
    test::ProgramSetting setting{erp.base().path()};
    for (const auto& [name, value] : environment) setting.environment.insert(name, value);
    return test::runProgram(test::builtProgram("danfe-pdf"), arguments, setting);
  }
  // Standard output read as JSON Lines: one object a line, and nothing else.
  static QList<QJsonObject> jsonLines(const QString& out) {
    QList<QJsonObject> objects;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
      QJsonParseError error;
      const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
      EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
      EXPECT_TRUE(document.isObject()) << line.toStdString();
      objects << document.object();
    }
    return objects;
  }
  // The queue's PDF is drawn again by its filters, its text no longer readable: its pages are.
  static int pages(const QString& pdf) {
    return test::runProgram("qpdf", {"--show-npages", pdf}).out.trimmed().toInt();
  }

  test::ErpFixture erp;
};

// A batch with a good and a broken file: standard output holds one object per document, in
// the order of the files, and the sentences go to standard error with the summary.
TEST_F(ScriptRun, TheJsonReportOfABatchWithAGoodAndABrokenFile) {
  const NfeSample good = writeNote("boa.xml", 1, 60);
  QFile broken(file("quebrada.xml"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("<nfeProc><NFe>");
  broken.close();

  const test::ProgramRun run =
      danfePdf({"--relatorio", "json", "--lote", "pdfs", "boa.xml", "quebrada.xml"});
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  const QList<QJsonObject> report = jsonLines(run.out);
  ASSERT_EQ(report.size(), 2) << run.out.toStdString();
  EXPECT_EQ(report[0], (QJsonObject{{"arquivo", "boa.xml"},
                                    {"pdf", "pdfs/boa.pdf"},
                                    {"status", 0},
                                    {"mensagem", QJsonValue::Null},
                                    {"chave", good.accessKey()},
                                    {"folhas", 2}}));
  EXPECT_EQ(report[1].keys(), (QStringList{"arquivo", "mensagem", "pdf", "status"}));
  EXPECT_EQ(report[1]["arquivo"], "quebrada.xml");
  EXPECT_EQ(report[1]["pdf"], QJsonValue::Null);
  EXPECT_EQ(report[1]["status"], 4);
  EXPECT_TRUE(report[1]["mensagem"].toString().startsWith("NF-e recusada"))
      << report[1]["mensagem"].toString().toStdString();
  EXPECT_EQ(pages(file("pdfs/boa.pdf")), 2);

  const QStringList sentences = run.err.split('\n');
  EXPECT_TRUE(sentences.contains("boa.xml: impresso em pdfs/boa.pdf")) << run.err.toStdString();
  EXPECT_TRUE(sentences.contains("Notas: 2; impressas: 1; não impressas: 1"))
      << run.err.toStdString();
}

// A single run reports its one document; an invoice of the ERP database names the database
// and the link.
TEST_F(ScriptRun, TheJsonReportOfASingleRun) {
  const NfeSample note = writeNote("nota.xml", 1);
  erp.addInvoice(1, 2);
  erp.addInvoice(8, 1, {{"ChaveNFe", "123"}});
  const struct {
    const char* name;
    QStringList arguments;
    int status;
    QStringList keys;
  } cases[] = {
      {"an XML file", {"--xml", "nota.xml", "nota.pdf"}, 0,
       {"arquivo", "chave", "folhas", "mensagem", "pdf", "status"}},
      {"the database", {erp.path() + ";1;5.20.001", "banco.pdf"}, 0,
       {"arquivo", "chave", "folhas", "link", "mensagem", "pdf", "status"}},
      {"a refused invoice", {erp.path() + ";8;5.20.001", "recusada.pdf"}, 4,
       {"arquivo", "link", "mensagem", "pdf", "status"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ProgramRun run = danfePdf(QStringList{"--relatorio", "json"} + c.arguments);
    EXPECT_EQ(run.exitCode, c.status) << run.err.toStdString();
    const QList<QJsonObject> report = jsonLines(run.out);
    ASSERT_EQ(report.size(), 1) << run.out.toStdString();
    const QJsonObject& line = report[0];
    EXPECT_EQ(line.keys(), c.keys);
    EXPECT_EQ(line["status"], c.status);
    EXPECT_EQ(line["pdf"], c.status == 0 ? QJsonValue(c.arguments.last()) : QJsonValue());
    EXPECT_EQ(line["mensagem"].isNull(), c.status == 0);
  }
  EXPECT_EQ(jsonLines(danfePdf({"--relatorio", "json", "--xml", "nota.xml", "nota.pdf"}).out)
                .value(0)["chave"],
            note.accessKey());
  const QJsonObject database =
      jsonLines(danfePdf({"--relatorio", "json", erp.path() + ";8;5.20.001", "r.pdf"}).out)
          .value(0);
  EXPECT_EQ(database["arquivo"], erp.path());
  EXPECT_EQ(database["link"], 8);
  EXPECT_TRUE(database["mensagem"].toString().startsWith("A chave da NFe"))
      << database["mensagem"].toString().toStdString();
}

// Without a print scheduler the PDF is not printed, on the default queue or a named one: the
// print failure's own status, said through the error path; a file asked for is kept.
TEST_F(ScriptRun, NoPrintSchedulerEndsWithThePrintFailure) {
  writeNote("nota.xml", 1);
  const std::map<QString, QString> noScheduler = {
      {"CUPS_SERVER", file("sem-cups.sock")}, {"LPDEST", ""}, {"PRINTER", ""}};
  for (const QStringList& queue : {QStringList{"--impressora"}, {"--impressora", kPdfQueue}}) {
    SCOPED_TRACE(queue.join(' ').toStdString());
    QFile::remove(file("nota.pdf"));
    const test::ProgramRun run = danfePdf(
        queue + QStringList{"--relatorio", "json", "--xml", "nota.xml", "nota.pdf"}, noScheduler);
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_TRUE(run.err.contains("Ocorreu o erro 482 - O CUPS não responde"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("(danfe-pdf.ImprimeNaFila)")) << run.err.toStdString();
    const QList<QJsonObject> report = jsonLines(run.out);
    ASSERT_EQ(report.size(), 1) << run.out.toStdString();
    EXPECT_EQ(report[0]["status"], 6);
    EXPECT_EQ(report[0]["pdf"], "nota.pdf");
    EXPECT_EQ(report[0]["trabalho"], QJsonValue::Null);
    EXPECT_EQ(report[0]["impressora"], queue.size() == 2 ? QJsonValue(kPdfQueue) : QJsonValue());
    EXPECT_TRUE(QFile::exists(file("nota.pdf")));
  }
}

// A scheduler that takes the connection and then answers nothing (hung, or a firewall that
// swallows the request) ends the print within the silence limit, as a print failure.
TEST_F(ScriptRun, ASilentPrintSchedulerIsGivenUp) {
  writeNote("nota.xml", 1);
  // A listening socket nobody accepts on: the kernel completes the connection, nobody answers.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const QString server = QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port));
  QElapsedTimer clock;
  clock.start();
  const test::ProgramRun run = danfePdf({"--impressora", kPdfQueue, "--xml", "nota.xml"},
                                        {{"CUPS_SERVER", server}});
  ::close(listener);
  EXPECT_EQ(run.exitCode, 6) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("Ocorreu o erro 482")) << run.err.toStdString();
  EXPECT_LT(clock.elapsed(), 30000);
}

// One document printed on the default queue with no file asked for: the job's number on
// standard output, the DANFE in the queue, no file left behind.
TEST_F(ScriptRun, OneDocumentPrintsOnTheQueueAndLeavesNoFile) {
  REQUIRE_PDF_QUEUE();
  const NfeSample note = writeNote("nota.xml", 1);
  const QStringList before = test::queuedPdfs();
  const test::ProgramRun run = danfePdf({"--xml", "nota.xml", "--impressora"}, {{"LPDEST", kPdfQueue}});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QRegularExpression("^nota.xml: impresso na fila PDF \\(trabalho "
                                                  "[1-9][0-9]*\\)\n$")))
      << run.out.toStdString();
  EXPECT_EQ(QDir(erp.base().path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"erp.db", "nota.xml"}));
  const QString printed =
      test::waitForQueuedPdf(QRegularExpression("^DANFE_" + note.accessKey()), before);
  ASSERT_FALSE(printed.isEmpty()) << "no PDF from the job";
  EXPECT_EQ(pages(printed), 1);
}

// Each document of a batch is a job of its own, its number in either report, and each PDF is
// also written to the folder.
TEST_F(ScriptRun, EachDocumentOfABatchIsAJobOfItsOwn) {
  REQUIRE_PDF_QUEUE();
  const NfeSample notes[] = {writeNote("a.xml", 1), writeNote("b.xml", 2, 60)};
  const QStringList before = test::queuedPdfs();
  const test::ProgramRun run = danfePdf(
      {"--impressora", kPdfQueue, "--relatorio", "json", "--lote", "pdfs", "a.xml", "b.xml"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QList<QJsonObject> report = jsonLines(run.out);
  ASSERT_EQ(report.size(), 2) << run.out.toStdString();
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const QJsonObject& line = report[n];
    EXPECT_EQ(line["impressora"], kPdfQueue);
    EXPECT_GT(line["trabalho"].toInt(), 0);
    EXPECT_EQ(line["chave"], notes[n].accessKey());
    EXPECT_EQ(line["folhas"], n + 1);
    EXPECT_TRUE(QFile::exists(file(line["pdf"].toString())));
    EXPECT_TRUE(run.err.contains(QStringLiteral("%1: impresso em %2 e na fila PDF (trabalho %3)")
                                     .arg(line["arquivo"].toString(), line["pdf"].toString())
                                     .arg(line["trabalho"].toInt())))
        << run.err.toStdString();
    const QString printed =
        test::waitForQueuedPdf(QRegularExpression("^DANFE_" + notes[n].accessKey()), before);
    ASSERT_FALSE(printed.isEmpty()) << "no PDF from the job";
    EXPECT_EQ(pages(printed), n + 1);
  }
  EXPECT_NE(report[0]["trabalho"], report[1]["trabalho"]);
}

// A queue the scheduler does not know, named or as the default: the print failure's status
// and reason, the PDF kept.
TEST_F(ScriptRun, AnUnknownQueueEndsWithThePrintFailure) {
  REQUIRE_PDF_QUEUE();
  writeNote("nota.xml", 1);
  const struct {
    QStringList queue;
    std::map<QString, QString> environment;
    const char* said;
  } cases[] = {
      {{"--impressora", "Fila_que_nao_existe"}, {},
       "Ocorreu o erro 482 - A fila de impressão \"Fila_que_nao_existe\" não existe no CUPS!"},
      {{"--impressora"}, {{"LPDEST", "Fila_que_nao_existe"}},
       "Ocorreu o erro 482 - Não há fila de impressão padrão no CUPS (LPDEST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    QFile::remove(file("nota.pdf"));
    const test::ProgramRun run =
        danfePdf(c.queue + QStringList{"--xml", "nota.xml", "nota.pdf"}, c.environment);
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(file("nota.pdf")));
  }
}

}  // namespace
}  // namespace danfe
