#include "commands/pdf_command.h"
#include "demodata/nfe_xml_sample.h"
#include "diagnostics/program_version.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"
#include "support/pdf_tools.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <optional>

namespace danfe {
namespace {

using test::MessageRecorder;

// The command line read into a value: what each line asks for, or the status it ends with.
TEST(PdfCommandLine, ReadsTheOptionsIntoAValue) {
  const struct {
    const char* name;
    QStringList arguments;
    int exitStatus;
    QString xmlFile;
    QString commandLine;
    QString output;
    Orientation orientation;
    bool exitTime;
  } cases[] = {
      // clang-format off
      {"database", {"db;1;v", "out.pdf"}, kPdfWritten, "", "db;1;v", "out.pdf",
       Orientation::Portrait, false},
      {"landscape with the exit time", {"--paisagem", "--saida", "db;1;v", "out.pdf"},
       kPdfWritten, "", "db;1;v", "out.pdf", Orientation::Landscape, true},
      {"xml", {"--xml", "nota.xml", "out.pdf"}, kPdfWritten, "nota.xml", "", "out.pdf",
       Orientation::Portrait, false},
      {"a path beginning with -", {"--", "-db;1;v", "out.pdf"}, kPdfWritten, "", "-db;1;v",
       "out.pdf", Orientation::Portrait, false},
      {"unknown option", {"--cor", "db;1;v", "out.pdf"}, kWrongUsage, "", "", "", {}, false},
      {"output missing", {"db;1;v"}, kWrongUsage, "", "", "", {}, false},
      {"xml with a database too", {"--xml", "n.xml", "db;1;v", "o.pdf"}, kWrongUsage, "", "", "",
       {}, false},
      {"portrait chosen over the note's own", {"--retrato", "--xml", "n.xml", "o.pdf"},
       kPdfWritten, "n.xml", "", "o.pdf", Orientation::Portrait, false},
      {"both orientations", {"--paisagem", "--retrato", "db;1;v", "o.pdf"}, kWrongUsage, "", "",
       "", {}, false},
      {"an event without the xml", {"--evento", "e.xml", "db;1;v", "o.pdf"}, kWrongUsage, "", "",
       "", {}, false},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRecorder::current().clear();
    const ParsedPdfCommandLine parsed =
        parsePdfCommandLine(QStringList{QStringLiteral("danfe-pdf")} + c.arguments);
    EXPECT_EQ(parsed.exitStatus, c.exitStatus);
    EXPECT_EQ(parsed.options.has_value(), c.exitStatus == kPdfWritten);
    EXPECT_EQ(MessageRecorder::current().texts().isEmpty(), c.exitStatus == kPdfWritten);
    if (!parsed.options) continue;
    EXPECT_EQ(parsed.options->xmlFile, c.xmlFile);
    EXPECT_EQ(parsed.options->commandLine, c.commandLine);
    EXPECT_EQ(parsed.options->outputFile, c.output);
    EXPECT_EQ(parsed.options->print.orientation, c.orientation);
    EXPECT_EQ(parsed.options->print.printExitTime, c.exitTime);
    EXPECT_EQ(parsed.options->print.orientationGiven,
              c.arguments.contains("--paisagem") || c.arguments.contains("--retrato"));
  }
}

// --layout for either input and in a batch; any other layout is wrong usage.  Without it each
// input takes its own, which the run decides.
TEST(PdfCommandLine, TakesTheLayoutForEitherInput) {
  const struct {
    QStringList arguments;
    int exitStatus;
    std::optional<DanfeLayout> layout;
  } cases[] = {
      {{"--layout", "nacional", "db;1;v", "o.pdf"}, kPdfWritten, DanfeLayout::National},
      {{"--layout", "erp", "--xml", "n.xml", "o.pdf"}, kPdfWritten, DanfeLayout::Erp},
      {{"--layout", "nacional", "--lote", "pdfs", "a.xml"}, kPdfWritten, DanfeLayout::National},
      {{"--xml", "n.xml", "o.pdf"}, kPdfWritten, std::nullopt},
      {{"--layout", "a4", "--xml", "n.xml", "o.pdf"}, kWrongUsage, std::nullopt},
      {{"--layout", "NACIONAL", "db;1;v", "o.pdf"}, kWrongUsage, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    MessageRecorder::current().clear();
    const ParsedPdfCommandLine parsed =
        parsePdfCommandLine(QStringList{QStringLiteral("danfe-pdf")} + c.arguments);
    EXPECT_EQ(parsed.exitStatus, c.exitStatus);
    if (c.exitStatus != kPdfWritten) {
      EXPECT_TRUE(MessageRecorder::current().texts().value(0).contains("--layout nacional|erp"));
      continue;
    }
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->print.layout, c.layout);
  }
}

// --impressora takes the queue's name when one follows; bare (before another option, "-" or
// "--", or at the end) or empty it asks for the default queue.  With it, the output may be
// left out: the PDF only goes to the queue.
TEST(PdfCommandLine, TakesThePrintQueueAndLetsTheOutputBeLeftOut) {
  const struct {
    QStringList arguments;
    std::optional<QString> queue;
    QString output;
    QString commandLine;
  } cases[] = {
      {{"--impressora", "PDF", "--xml", "n.xml"}, "PDF", "", ""},
      {{"--xml", "n.xml", "--impressora"}, "", "", ""},
      {{"--impressora", "--xml", "n.xml", "o.pdf"}, "", "o.pdf", ""},
      {{"--xml", "n.xml", "--impressora", "-"}, "", "-", ""},
      {{"--impressora=", "db;1;v"}, "", "", "db;1;v"},
      {{"--impressora=Fila 2", "db;1;v", "o.pdf"}, "Fila 2", "o.pdf", "db;1;v"},
      {{"--impressora", "--", "db;1;v"}, "", "", "db;1;v"},
      {{"--xml", "--impressora", "o.pdf"}, std::nullopt, "o.pdf", ""},
      {{"db;1;v", "o.pdf"}, std::nullopt, "o.pdf", "db;1;v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    const ParsedPdfCommandLine parsed =
        parsePdfCommandLine(QStringList{QStringLiteral("danfe-pdf")} + c.arguments);
    ASSERT_TRUE(parsed.options) << MessageRecorder::current().texts().join('\n').toStdString();
    EXPECT_EQ(parsed.options->printQueue, c.queue);
    EXPECT_EQ(parsed.options->outputFile, c.output);
    EXPECT_EQ(parsed.options->commandLine, c.commandLine);
  }
  const ParsedPdfCommandLine batch =
      parsePdfCommandLine({"danfe-pdf", "--impressora", "PDF", "--lote", "pdfs", "a.xml"});
  ASSERT_TRUE(batch.options);
  EXPECT_EQ(batch.options->printQueue, "PDF");
  EXPECT_EQ(batch.options->batchSources, QStringList{"a.xml"});
  MessageRecorder::current().clear();
  EXPECT_EQ(parsePdfCommandLine({"danfe-pdf", "--xml", "n.xml"}).exitStatus, kWrongUsage)
      << "no output and no queue";
}

// A line the parser refuses is said in the program's language, naming the option, with the
// usage after it.
TEST(PdfCommandLine, SaysWhichOptionIsWrong) {
  const struct {
    QStringList arguments;
    const char* said;
  } cases[] = {
      {{"--cor", "db;1;v", "o.pdf"}, "Opção desconhecida: --cor."},
      {{"-x", "db;1;v", "o.pdf"}, "Opção desconhecida: -x."},
      {{"db;1;v", "o.pdf", "--xml"}, "A opção --xml pede um valor."},
      {{"--saida=sim", "db;1;v", "o.pdf"}, "A opção --saida não leva valor."},
      {{"--relatorio", "xml", "db;1;v", "o.pdf"}, "Relatório desconhecido: \"xml\""},
      {{"--relatorio", "json", "--xml", "n.xml", "-"}, "Com --relatorio json, a saída padrão"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    MessageRecorder::current().clear();
    EXPECT_EQ(parsePdfCommandLine(QStringList{"danfe-pdf"} + c.arguments).exitStatus, kWrongUsage);
    const QString said = MessageRecorder::current().texts().value(0);
    EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.said))) << said.toStdString();
    EXPECT_TRUE(said.contains("\nUso: danfe-pdf")) << said.toStdString();
  }
}

// The command runs in the test's process, as the program runs it.
class PdfCommandRun : public ::testing::Test {
 protected:
  QString file(const char* name) { return erp.base().file(QLatin1String(name)); }
  int run(const QStringList& arguments) {
    return runPdfCommand(QStringList{QStringLiteral("danfe-pdf")} + arguments);
  }

  test::ErpFixture erp;
  MessageRecorder recorder;
};

TEST_F(PdfCommandRun, PrintsFromTheDatabaseAndFromXml) {
  erp.addInvoice(1, 30);
  ASSERT_EQ(run({erp.path() + ";1;5.20.001", file("db.pdf")}), kPdfWritten)
      << recorder.texts().join(u'\n').toStdString();
  EXPECT_EQ(test::pdfPageTexts(file("db.pdf")).size(), 3) << "two sheets and the packing list";

  QFile xml(file("nota.xml"));
  ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
  xml.write(NfeSample().xml());
  xml.close();
  ASSERT_EQ(run({"--xml", file("nota.xml"), file("xml.pdf")}), kPdfWritten)
      << recorder.texts().join(u'\n').toStdString();
  EXPECT_EQ(test::pdfPageTexts(file("xml.pdf")).size(), 1);
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join(u'\n').toStdString();
}

// The file's information names the emitter, the note and its key, and the package's version
// as its producer: what a document manager files the PDF under.
TEST_F(PdfCommandRun, TheDocumentInformationNamesTheEmitterTheNoteAndTheKey) {
  NfeSample sample;
  sample.number = 123456;
  sample.series = 7;
  QFile xml(file("nota.xml"));
  ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
  xml.write(sample.xml());
  xml.close();
  ASSERT_EQ(run({"--xml", file("nota.xml"), file("nota.pdf")}), kPdfWritten)
      << recorder.texts().join(u'\n').toStdString();
  const QString info = test::runProgram("pdfinfo", {file("nota.pdf")}).out;
  const QString fields[][2] = {
      {"Title", "DANFE " + sample.accessKey()},
      {"Author", "MALHARIA EXEMPLO & FILHOS LTDA"},
      {"Subject", "NF-e 123456/7"},
      {"Keywords", sample.accessKey()},
      {"Producer", "danfe " + packageVersion()},
  };
  for (const auto& [field, value] : fields)
    EXPECT_TRUE(info.contains(
        QRegularExpression("(^|\n)" + field + ": +" + QRegularExpression::escape(value) + "\n")))
        << field.toStdString() << "\n"
        << info.toStdString();
}

// The national layout names the emitter's box; the ERP's has its "Controle do Fisco".
bool printedNational(const QString& pdf) {
  const QString text = test::pdfPageTexts(pdf).value(0);
  EXPECT_NE(text.contains("IDENTIFICAÇÃO DO EMITENTE"), text.contains("Controle do Fisco"));
  return text.contains("IDENTIFICAÇÃO DO EMITENTE");
}

// An XML prints in the national layout and the database in the ERP's, unless --layout says
// otherwise; the settings file chooses the database's once for the shop.
TEST_F(PdfCommandRun, EachInputTakesItsLayoutAndTheSettingsFileTheDatabases) {
  const QString config = file("config");
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
  erp.addInvoice(1, 2);
  QFile xml(file("nota.xml"));
  ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
  xml.write(NfeSample().xml());
  xml.close();
  const QString database = erp.path() + ";1;5.20.001";
  const auto layoutSetting = [&](const char* value) {
    QDir().mkpath(config + "/danfe");
    QFile ini(config + "/danfe/danfe.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QByteArray("[DANFE]\nlayout=") + value + "\n");
  };

  ASSERT_EQ(run({database, file("db.pdf")}), kPdfWritten);
  EXPECT_FALSE(printedNational(file("db.pdf")));
  ASSERT_EQ(run({"--layout", "nacional", database, file("db.pdf")}), kPdfWritten);
  EXPECT_TRUE(printedNational(file("db.pdf")));
  ASSERT_EQ(run({"--xml", file("nota.xml"), file("xml.pdf")}), kPdfWritten);
  EXPECT_TRUE(printedNational(file("xml.pdf")));
  ASSERT_EQ(run({"--layout", "erp", "--lote", file("lote"), file("nota.xml")}), kPdfWritten);
  EXPECT_FALSE(printedNational(file("lote/nota.pdf")));

  layoutSetting("nacional");
  ASSERT_EQ(run({database, file("db.pdf")}), kPdfWritten);
  EXPECT_TRUE(printedNational(file("db.pdf")));
  ASSERT_EQ(run({"--layout", "erp", database, file("db.pdf")}), kPdfWritten);
  EXPECT_FALSE(printedNational(file("db.pdf")));
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join(u'\n').toStdString();

  layoutSetting("retrato");
  ASSERT_EQ(run({database, file("db.pdf")}), kPdfWritten);
  EXPECT_FALSE(printedNational(file("db.pdf")));
  ASSERT_EQ(recorder.texts().size(), 1);
  EXPECT_TRUE(recorder.texts()[0].contains("O leiaute \"retrato\" de " + config))
      << recorder.texts()[0].toStdString();
}

// A stored key that fails the check is refused before anything is written.
TEST_F(PdfCommandRun, RefusesAnInvoiceWhoseStoredKeyFailsTheCheck) {
  erp.addInvoice(1, 1, {{"ChaveNFe", "123"}});
  EXPECT_EQ(run({erp.path() + ";1;5.20.001", file("out.pdf")}), kInvoiceRefused);
  EXPECT_FALSE(QFile::exists(file("out.pdf")));
  ASSERT_EQ(recorder.texts().size(), 1);
  EXPECT_TRUE(recorder.texts()[0].startsWith("A chave da NFe da nota número 000001 não é válida"))
      << recorder.texts()[0].toStdString();
}

}  // namespace
}  // namespace danfe
