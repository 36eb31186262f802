#include "demodata/nfe_xml_sample.h"
#include "nfexml/nfe_xml_reader.h"
#include "support/erp_fixture.h"
#include "support/program_run.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace danfe {
namespace {

// danfe-pdf as a process in a shell line, so that its standard streams are real pipes and
// files: "-" reads the NF-e or an event from standard input and writes the PDF to standard
// output.
class StandardStreams : public ::testing::Test {
 protected:
  QString file(const QString& name) { return erp.base().file(name); }
  QString write(const QString& name, const QByteArray& bytes) {
    QFile out(file(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return out.fileName();
  }
  // Runs `line` in sh with $DANFE_PDF naming the program and the test's folder as the working
  // one.
  test::ProgramRun shell(const QString& line) {
    test::ProgramSetting setting{erp.base().path()};
    setting.environment.insert("DANFE_PDF", test::builtProgram("danfe-pdf"));
    return test::runProgram("sh", {"-c", line}, setting);
  }
  QString text(const QString& name) { return test::runProgram("pdftotext", {file(name), "-"}).out; }
  qint64 sizeOf(const QString& name) { return QFileInfo(file(name)).size(); }
  // qpdf reads the PDF back whole: its structure, its streams, and how many pages it has.
  int qpdfPages(const QString& name) {
    const test::ProgramRun check = test::runProgram("qpdf", {"--check", file(name)});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    return test::runProgram("qpdf", {"--show-npages", file(name)}).out.trimmed().toInt();
  }

  test::ErpFixture erp;
};

TEST_F(StandardStreams, TheNoteFromAPipeAndThePdfToStandardOutput) {
  // Larger than a pipe holds at once.
  NfeSample sample;
  sample.goods = 400;
  write("nota.xml", sample.xml());
  const test::ProgramRun run = shell("cat nota.xml | \"$DANFE_PDF\" --xml - - > nota.pdf");
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  EXPECT_EQ(qpdfPages("nota.pdf"), 6);
  EXPECT_TRUE(text("nota.pdf").contains("MALHARIA EXEMPLO"));
  EXPECT_FALSE(QFile::exists(file("-"))) << "no file is named -";

  // An event from the pipe beside the note's file; the database's invoice to standard output.
  write("cancelamento.xml", sample.eventXml({}));
  ASSERT_EQ(
      shell("\"$DANFE_PDF\" --xml nota.xml --evento - cancelada.pdf < cancelamento.xml").exitCode,
      0);
  EXPECT_TRUE(text("cancelada.pdf").contains("NF-e CANCELADA"));
  erp.addInvoice(1, 2);
  ASSERT_EQ(shell("\"$DANFE_PDF\" \"" + erp.path() + ";1;5.20.001\" - > banco.pdf").exitCode, 0);
  EXPECT_EQ(qpdfPages("banco.pdf"), 1);
}

// Standard output gets a PDF whole or nothing at all; standard input passes the same checks
// and limit as a file, and is read once.
TEST_F(StandardStreams, AFailedRunWritesNothingAndStandardInputIsCheckedAsAFileIs) {
  write("quebrada.xml", "<nfeProc><NFe>");
  erp.addInvoice(1, 2);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sem-emitente");
    db.setDatabaseName(erp.path());
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(QSqlQuery(db).exec("DROP TABLE Tabela_Unidade_Negocio"));
  }
  QSqlDatabase::removeDatabase("sem-emitente");
  const QString tooBig = QString::number(kNfeXmlMaximumBytes + 1);
  const struct {
    const char* name;
    QString line;
    int status;
    const char* said;
  } cases[] = {
      {"a refused note", "\"$DANFE_PDF\" --xml - - < quebrada.xml > saida.pdf", 4, "NF-e recusada"},
      {"a failed print", "\"$DANFE_PDF\" \"" + erp.path() + ";1;5.20.001\" - > saida.pdf", 1,
       "nenhum PDF foi gravado"},
      {"more than a note can hold",
       "head -c " + tooBig + " /dev/zero | \"$DANFE_PDF\" --xml - - > saida.pdf", 4,
       "mais do que os"},
      {"standard input twice", "\"$DANFE_PDF\" --xml - --evento - - < quebrada.xml > saida.pdf", 2,
       "A entrada padrão dá um arquivo só"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ProgramRun run = shell(c.line);
    EXPECT_EQ(run.exitCode, c.status) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
    EXPECT_EQ(sizeOf("saida.pdf"), 0) << "standard output got part of a PDF";
  }
}

}  // namespace
}  // namespace danfe
