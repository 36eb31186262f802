#include "diagnostics/program_version.h"
#include "shell/start_arguments.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using Kind = StartRequest::Kind;

TEST(StartArguments, TellTheErpsLineFromAnXmlFileAndTheProgramsOwnOptions) {
  const struct {
    QStringList arguments;
    Kind kind;
    QString value;
  } cases[] = {
      {{}, Kind::ChooseXml, ""},
      {{"--help"}, Kind::Help, ""},
      {{"-h"}, Kind::Help, ""},
      {{"--version"}, Kind::Version, ""},
      {{"/srv/erp/Dados.db;4711;5.20.001"}, Kind::ErpInvoice, "/srv/erp/Dados.db;4711;5.20.001"},
      // A shell split the ERP's line at its blanks: joined again, as the ERP meant it.
      {{"/home/erp/Meus", "Dados.db;7;5.20"}, Kind::ErpInvoice, "/home/erp/Meus Dados.db;7;5.20"},
      // A database path beginning with "-" is still the ERP's line.
      {{"-dados.db;2;5.20.001"}, Kind::ErpInvoice, "-dados.db;2;5.20.001"},
      // A blank argument is the ERP's, whose window says that it names nothing.
      {{"  "}, Kind::ErpInvoice, "  "},
      {{"NOTA.xml"}, Kind::OpenXml, "NOTA.xml"},
      {{"/tmp/Nota de compra.XML"}, Kind::OpenXml, "/tmp/Nota de compra.XML"},
      {{"--xml", "NOTA.xml"}, Kind::OpenXml, "NOTA.xml"},
      {{"--xml", "-nota.xml"}, Kind::OpenXml, "-nota.xml"},
      {{"--xml"}, Kind::WrongUsage, "--xml pede o nome de um arquivo XML, e só ele"},
      {{"--xml", "a.xml", "b.xml"},
       Kind::WrongUsage,
       "--xml pede o nome de um arquivo XML, e só ele"},
      {{"--ajuda"}, Kind::WrongUsage, "opção desconhecida: --ajuda"},
      {{"--help", "NOTA.xml"}, Kind::WrongUsage, "opção desconhecida: --help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const StartRequest request = readStartArguments(c.arguments);
    EXPECT_EQ(request.kind, c.kind);
    EXPECT_EQ(request.value, c.value);
  }
}

// Help and version need no display and never open a box: they print and end with 0.
TEST(StartArguments, HelpAndVersionPrintOnStandardOutputWithoutADisplay) {
  test::ProgramSetting noDisplay;
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    noDisplay.environment.remove(QString::fromLatin1(name));
  const struct {
    QStringList arguments;
    int exitCode;
    QString out;  // the whole output, or its beginning when it ends with "..."
    QString err;
  } cases[] = {
      {{"--help"}, 0, helpText(), ""},
      {{"-h"}, 0, helpText(), ""},
      {{"--version"}, 0, versionLine("danfe") + "\n", ""},
      {{"--desconhecida"},
       2,
       "",
       "danfe: opção desconhecida: --desconhecida\nUse danfe --help para ver como usar.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const test::ProgramRun run =
        test::runProgram(test::builtProgram("danfe"), c.arguments, noDisplay);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_TRUE(helpText().startsWith("Uso: danfe "));
  EXPECT_TRUE(helpText().contains("--xml NOTA.xml"));
}

}  // namespace
}  // namespace danfe
