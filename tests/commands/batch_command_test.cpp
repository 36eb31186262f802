#include "commands/batch_command.h"
#include "demodata/nfe_xml_sample.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"
#include "support/pdf_tools.h"
#include "support/program_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>

namespace danfe {
namespace {

using test::MessageRecorder;

// The report a batch writes, read back.
class ReportFile {
 public:
  ReportFile() : file_(std::tmpfile()) {}
  ~ReportFile() { std::fclose(file_); }
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  std::FILE* get() const { return file_; }
  QStringList lines() const {
    std::rewind(file_);
    QStringList lines;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, file_)) lines << QString::fromUtf8(buffer).trimmed();
    return lines;
  }

 private:
  std::FILE* file_;
};

class Batch : public ::testing::Test {
 protected:
  QString file(const QString& name) { return erp.base().file(name); }
  QString folder() { return file(QStringLiteral("pdfs")); }
  QString writeFile(const QString& name, const QByteArray& bytes) {
    QFile out(file(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return out.fileName();
  }
  int run(const QStringList& sources) {
    PdfCommandOptions options;
    options.batchFolder = folder();
    options.batchSources = sources;
    return BatchCommand(options, report.get()).execute();
  }
  // The line of the report about `name`.
  QString lineOf(const QString& name) const {
    for (const QString& line : report.lines())
      if (line.startsWith(name + QLatin1Char(':'))) return line;
    return {};
  }
  QStringList pdfsWritten() {
    return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  test::ErpFixture erp;
  MessageRecorder recorder;
  ReportFile report;
};

// Good, malformed and refused files in one batch: every good one printed whole, none of the
// others, each named in the report with its reason, and the count at the end; the batch ends
// with 1.
TEST_F(Batch, GoodFilesPrintWholeBesideBadOnesAndEachIsNamed) {
  NfeSample nfce;
  nfce.model = QStringLiteral("65");
  NfeSample longOne;
  longOne.goods = 60;
  const QString good1 = writeFile("nota1.xml", NfeSample().xml());
  const QString good2 = writeFile("nota2.XML", longOne.xml());
  const QString malformed = writeFile("quebrada.xml", "<nfeProc><NFe>");
  const QString refused = writeFile("nfce.xml", nfce.xml());
  const QString missing = file("nao-existe.xml");
  QDir().mkpath(file("outra"));
  const QString sameName = writeFile("outra/nota1.xml", NfeSample().xml());
  const QString outputIsAFolder = writeFile("pasta.xml", NfeSample().xml());
  QDir().mkpath(folder() + "/pasta.pdf");

  EXPECT_EQ(run({good1, malformed, good2, refused, missing, sameName, outputIsAFolder}),
            kPrintFailed);

  EXPECT_EQ(report.lines().size(), 8) << report.lines().join('\n').toStdString();
  EXPECT_EQ(report.lines().last(), "Notas: 7; impressas: 2; não impressas: 5");
  EXPECT_EQ(pdfsWritten(), (QStringList{"nota1.pdf", "nota2.pdf"}));
  EXPECT_EQ(test::pdfPageTexts(folder() + "/nota1.pdf").size(), 1);
  // An XML prints in the national layout: 60 items take two sheets.
  EXPECT_EQ(test::pdfPageTexts(folder() + "/nota2.pdf").size(), 2);
  EXPECT_EQ(lineOf(good1), good1 + ": impresso em " + folder() + "/nota1.pdf");
  EXPECT_EQ(lineOf(good2), good2 + ": impresso em " + folder() + "/nota2.pdf");
  const struct {
    QString name;
    const char* start;
  } refusals[] = {
      {malformed, "não impresso (saída 4): NF-e recusada:"},
      {refused, "não impresso (saída 4): NF-e recusada:"},
      {missing, "não impresso (saída 3): Arquivo XML não encontrado"},
      {sameName, "não impresso (saída 5): Outro arquivo deste lote"},
      {outputIsAFolder, "não impresso (saída 5): O arquivo de saída"},
  };
  for (const auto& r : refusals)
    EXPECT_TRUE(lineOf(r.name).startsWith(r.name + ": " + r.start)) << lineOf(r.name).toStdString();
}

// The ERP database path: the links and ranges through one connection; an invoice whose key
// fails the check and a link that is not there are named, and the others are printed.
TEST_F(Batch, InvoicesOfTheDatabaseByLinksAndRanges) {
  for (const int32_t link : {1, 2, 7, 9}) erp.addInvoice(link, 2);
  erp.addInvoice(8, 1, {{"ChaveNFe", "123"}});
  EXPECT_EQ(run({erp.path() + ";1,2,7-10;5.20.001"}), kPrintFailed);
  EXPECT_EQ(report.lines().size(), 7) << report.lines().join('\n').toStdString();
  EXPECT_EQ(pdfsWritten(), (QStringList{"1.pdf", "2.pdf", "7.pdf", "9.pdf"}));
  // Each PDF is its own invoice (the number is the link), not one left over in the session.
  for (const int link : {1, 2, 7, 9}) {
    const QStringList pages = test::pdfPageTexts(folder() + QStringLiteral("/%1.pdf").arg(link));
    ASSERT_EQ(pages.size(), 1) << link;
    EXPECT_TRUE(pages.first().contains(QStringLiteral("000.00%1").arg(link))) << link;
  }
  EXPECT_EQ(lineOf("link 1"), "link 1: impresso em " + folder() + "/1.pdf");
  EXPECT_TRUE(lineOf("link 8").startsWith("link 8: não impresso (saída 4): A chave da NFe"))
      << lineOf("link 8").toStdString();
  EXPECT_TRUE(lineOf("link 10").startsWith("link 10: não impresso (saída 4)"))
      << lineOf("link 10").toStdString();
}

// A batch that cannot start prints nothing and says why with its own status.
TEST_F(Batch, ABatchThatCannotStartEndsWithItsReason) {
  erp.addInvoice(1, 2);
  writeFile("arquivo", "");
  const struct {
    const char* name;
    QString folder;
    QString source;
    int status;
  } cases[] = {
      {"a range backwards", folder(), erp.path() + ";9-7;5.20.001", kWrongUsage},
      {"a link that is no number", folder(), erp.path() + ";1,x;5.20.001", kWrongUsage},
      {"no links", folder(), erp.path() + ";;5.20.001", kWrongUsage},
      {"more than 100 000 links", folder(), erp.path() + ";1-100001;5.20.001", kWrongUsage},
      {"a missing database", folder(), file("nao-existe.db") + ";1;5.20.001", kSourceUnreadable},
      {"a folder that cannot be made", file("arquivo") + "/pdfs", erp.path() + ";1;5.20.001",
       kOutputRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.clear();
    PdfCommandOptions options;
    options.batchFolder = c.folder;
    options.batchSources = {c.source};
    EXPECT_EQ(BatchCommand(options, report.get()).execute(), c.status);
    EXPECT_FALSE(recorder.texts().isEmpty());
  }
  EXPECT_TRUE(report.lines().isEmpty()) << report.lines().join('\n').toStdString();
  EXPECT_TRUE(pdfsWritten().isEmpty());
}

// --lote with its folder and sources; without sources, or beside --xml, it is wrong usage.
TEST(BatchCommandLine, ReadsTheFolderAndTheSources) {
  MessageRecorder recorder;
  const ParsedPdfCommandLine parsed =
      parsePdfCommandLine({"danfe-pdf", "--paisagem", "--lote", "pdfs", "a.xml", "-", "b.xml"});
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->batchFolder, "pdfs");
  EXPECT_EQ(parsed.options->batchSources, (QStringList{"a.xml", "-", "b.xml"}));
  EXPECT_EQ(parsed.options->print.orientation, Orientation::Landscape);
  EXPECT_EQ(parsePdfCommandLine({"danfe-pdf", "--lote", "pdfs"}).exitStatus, kWrongUsage);
  EXPECT_EQ(
      parsePdfCommandLine({"danfe-pdf", "--lote", "pdfs", "--xml", "a.xml", "o.pdf"}).exitStatus,
      kWrongUsage);
}

TEST_F(Batch, EveryFilePrintedEndsWithZero) {
  const QString xml = writeFile("nota.xml", NfeSample().xml());
  EXPECT_EQ(run({xml}), kPdfWritten);
  EXPECT_EQ(pdfsWritten(), QStringList{"nota.pdf"});
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('\n').toStdString();
}

// As a process: the list on standard input; killed in the middle of a long batch, the folder
// holds only whole PDFs, and no temporary file.
TEST_F(Batch, AKilledBatchLeavesOnlyWholePdfs) {
  NfeSample sample;
  sample.goods = 200;
  const QByteArray xml = sample.xml();
  QStringList names;
  for (int n = 1; n <= 40; ++n) names << writeFile(QStringLiteral("n%1.xml").arg(n), xml);
  // The list as a file on standard input: a pipe written through QProcess would be filled only
  // by an event loop, which this test does not run.
  const QString list = writeFile("lista.txt", (names.join('\n') + '\n').toUtf8());
  QProcess process;
  process.setStandardInputFile(list);
  process.start(test::builtProgram("danfe-pdf"), {"--lote", folder(), "-"});
  ASSERT_TRUE(process.waitForStarted());
  for (int wait = 0; wait < 600 && pdfsWritten().size() < 2; ++wait) QThread::msleep(50);
  ASSERT_GE(pdfsWritten().size(), 2) << "no PDF came out";
  ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
  process.waitForFinished();
  const QStringList left = pdfsWritten();
  EXPECT_LT(left.size(), 40) << "the batch ended before the kill";
  for (const QString& name : left) {
    ASSERT_TRUE(name.endsWith(".pdf")) << name.toStdString();
    EXPECT_EQ(test::pdfPageTexts(folder() + '/' + name).size(), 4) << name.toStdString();
  }
}

}  // namespace
}  // namespace danfe
