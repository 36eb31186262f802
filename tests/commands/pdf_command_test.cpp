#include "commands/pdf_command.h"
#include "demodata/nfe_xml_sample.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"
#include "support/pdf_tools.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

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
