#include "demodata/nfe_xml_sample.h"
#include "support/erp_fixture.h"
#include "support/program_run.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

namespace danfe {
namespace {

// The folder a run works in: two notes and an event of the first in in/, an empty out/, a
// database and a file nobody reads beside them.
class RunFolder {
 public:
  RunFolder() : folder_(erp_.base().path()) {
    QDir(path()).mkpath(QStringLiteral("in"));
    QDir(path()).mkpath(QStringLiteral("out"));
    NfeSample note;
    write(QStringLiteral("in/A.xml"), note.xml());
    write(QStringLiteral("in/B.xml"), NfeSample().xml());
    write(QStringLiteral("in/ev.xml"), note.eventXml(NfeSampleEvent{}));
    write(QStringLiteral("outro.txt"), "um arquivo que nenhuma execução lê");
    erp_.addInvoice(1, 1);  // in erp.db
  }

  QString path() const { return folder_.path(); }
  QString file(const QString& name) const { return folder_.filePath(name); }
  void write(const QString& name, const QByteArray& bytes) const {
    QFile out(file(name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  void link(const QString& target, const QString& name) const {
    ASSERT_TRUE(QFile::link(target, file(name)));
  }

  // Every file under the folder but the PDFs written, with its digest.
  QMap<QString, QString> contents() const {
    QMap<QString, QString> files;
    QDirIterator it(path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (!f.open(QIODevice::ReadOnly) || f.peek(4) == "%PDF") continue;
      files.insert(QDir(path()).relativeFilePath(f.fileName()),
                   QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return files;
  }

 private:
  test::ErpFixture erp_;
  QDir folder_;
};

test::ProgramRun runIn(const RunFolder& folder, const QStringList& arguments,
                       const QString& input) {
  test::ProgramSetting setting{folder.path()};
  if (!input.isEmpty()) setting.standardInputFile = folder.file(input);
  return test::runProgram(test::builtProgram("danfe-pdf"), arguments, setting);
}

// Outputs that lie on files the run reads, under every spelling: each is refused with exit 5
// (on its line in a batch) naming both, and every input keeps its bytes.  A single run still
// follows a symbolic link to a file it does not read; a batch follows none.
TEST(NoInputIsAnOutput, EachOutputOnAnInputIsRefusedAndEveryInputKept) {
  const struct {
    const char* name;
    std::function<void(const RunFolder&)> setUp;
    QStringList arguments;
    QString input;  // standard input, a file of the folder
    int exitCode;
    const char* said;               // on stdout for a batch, on stderr for a single run
    const char* printed = nullptr;  // a file that must now hold the PDF
  } rows[] = {
      {"the output is the event file",
       nullptr,
       {"--xml", "in/A.xml", "--evento", "in/ev.xml", "in/ev.xml"},
       {},
       5,
       "O arquivo de saída in/ev.xml é o próprio arquivo in/ev.xml"},
      {"the output is a symbolic link to the event file",
       [](const RunFolder& f) { f.link("../in/ev.xml", "out/nota.pdf"); },
       {"--xml", "in/A.xml", "--evento", "in/ev.xml", "out/nota.pdf"},
       {},
       5,
       "é o próprio arquivo in/ev.xml"},
      {"the output is a hard link to the second event file",
       [](const RunFolder& f) {
         QFile::copy(f.file("in/ev.xml"), f.file("in/ev2.xml"));
         ASSERT_EQ(::link(QFile::encodeName(f.file("in/ev2.xml")).constData(),
                          QFile::encodeName(f.file("out/nota.pdf")).constData()),
                   0);
       },
       {"--xml", "in/A.xml", "--evento", "in/ev.xml", "--evento", "in/ev2.xml", "out/nota.pdf"},
       {},
       5,
       "é o próprio arquivo in/ev2.xml"},
      {"a single run follows a link to a file it does not read",
       [](const RunFolder& f) { f.link("../alvo.pdf", "out/nota.pdf"); },
       {"--xml", "in/A.xml", "out/nota.pdf"},
       {},
       0,
       "",
       "alvo.pdf"},
      {"a batch output name is a link to another input of the batch",
       [](const RunFolder& f) { f.link("../in/B.xml", "out/A.pdf"); },
       {"--lote", "out", "in/A.xml", "in/B.xml"},
       {},
       1,
       "in/A.xml: não impresso (saída 5): O arquivo de saída out/A.pdf é um link simbólico"},
      {"a batch output name is a link to a file nobody reads",
       [](const RunFolder& f) { f.link("../outro.txt", "out/A.pdf"); },
       {"--lote", "out", "in/A.xml"},
       {},
       1,
       "in/A.xml: não impresso (saída 5): O arquivo de saída out/A.pdf é um link simbólico"},
      {"an input of the batch lies in the folder under an output's name",
       [](const RunFolder& f) { QFile::copy(f.file("in/B.xml"), f.file("out/A.pdf")); },
       {"--lote", "out", "out/A.pdf", "in/A.xml"},
       {},
       1,
       "in/A.xml: não impresso (saída 5): O arquivo de saída out/A.pdf é o próprio arquivo "
       "out/A.pdf"},
      {"the batch's list on standard input lies where a PDF goes",
       [](const RunFolder& f) { f.write("out/A.pdf", "in/A.xml\n"); },
       {"--lote", "out", "-"},
       "out/A.pdf",
       1,
       "in/A.xml: não impresso (saída 5): O arquivo de saída out/A.pdf é o próprio arquivo da "
       "entrada padrão"},
      {"the database of a batch lies where a PDF goes",
       [](const RunFolder& f) { QFile::rename(f.file("erp.db"), f.file("out/1.pdf")); },
       {"--lote", "out", "out/1.pdf;1;5.20.001"},
       {},
       1,
       "link 1: não impresso (saída 5): O arquivo de saída out/1.pdf é o próprio arquivo "
       "out/1.pdf"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const RunFolder folder;
    if (row.setUp) row.setUp(folder);
    const QMap<QString, QString> before = folder.contents();
    const test::ProgramRun run = runIn(folder, row.arguments, row.input);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.out.toStdString() << run.err.toStdString();
    const QString& said = row.arguments.first() == "--lote" ? run.out : run.err;
    EXPECT_TRUE(said.contains(QString::fromUtf8(row.said))) << said.toStdString();
    EXPECT_EQ(folder.contents().keys(), before.keys()) << "no input became a PDF";
    EXPECT_EQ(folder.contents(), before) << "every input keeps its bytes";
    if (row.printed) {
      QFile pdf(folder.file(row.printed));
      ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
      EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    }
  }
}

}  // namespace
}  // namespace danfe
