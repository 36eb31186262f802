#include "diagnostics/program_version.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace danfe {
namespace {

// Texts of the toolkit's own help builder, which is English.
const QStringList kBuilderTexts = {"Usage:", "Options:", "Arguments:", "Displays"};

struct HelpCase {
  const char* program;
  QStringList usageForms;  // a text each form of the command line shows in the usage
  QStringList options;     // every option, each to be described once
};

// --version says the program and the package's version; --help is ours, in Portuguese, shows
// every form of the command line and describes every option once; neither writes a file.
TEST(ProgramHelp, EachProgramAnswersVersionAndHelpInItsOwnWords) {
  const HelpCase cases[] = {
      {"danfe-pdf",
       {"\"<banco>;<link>;<versão>\" SAIDA.pdf", "--xml NOTA.xml", "--lote PASTA",
        "--help | --version"},
       {"--paisagem", "--retrato", "--saida", "--layout", "--xml", "--evento", "--lote",
        "--relatorio", "--impressora", "--help", "--version"}},
      {"danfe-demo-db",
       {"ARQUIVO.db | postgresql://", "--copy ORIGEM.db", "--help | --version"},
       {"--copy", "--help", "--version"}},
  };
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.program);
    const test::TempBase folder;
    const test::ProgramSetting inFolder{folder.path()};
    const QString program = test::builtProgram(QLatin1String(c.program));

    const test::ProgramRun version = test::runProgram(program, {"--version"}, inFolder);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QLatin1String(c.program) + " " + packageVersion() + "\n");
    EXPECT_TRUE(version.out.contains(QRegularExpression(" \\d+\\.\\d+\\.\\d+\n$")));

    const test::ProgramRun help = test::runProgram(program, {"--help"}, inFolder);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    const QString usage = help.out.section("\n\n", 0, 0);
    for (const QString& form : c.usageForms)
      EXPECT_TRUE(usage.contains(form)) << form.toStdString() << "\n" << usage.toStdString();
    for (const QString& english : kBuilderTexts + QStringList{"--help-all"})
      EXPECT_FALSE(help.out.contains(english)) << english.toStdString();
    const QStringList optionLines =
        help.out.split('\n').filter(QRegularExpression(QStringLiteral("^  -")));
    EXPECT_EQ(optionLines.size(), c.options.size()) << help.out.toStdString();
    for (const QString& option : c.options) {
      const QRegularExpression described("^  (-\\w, )?" + option + "( |$)");
      EXPECT_EQ(optionLines.filter(described).size(), 1) << option.toStdString();
    }
    EXPECT_EQ(test::runProgram(program, {"-h"}, inFolder).out, help.out);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList())
        << "an option made a file";
  }
}

// An option a program lacks is wrong usage said in Portuguese, and no file is made of it.
TEST(ProgramHelp, AnUnknownOptionIsWrongUsageAndMakesNothing) {
  const struct {
    const char* program;
    QStringList arguments;
    const char* said;
  } cases[] = {
      {"danfe-pdf", {"--help-all"}, "Opção desconhecida: --help-all"},
      {"danfe-pdf", {"--cor", "db;1;v", "o.pdf"}, "Opção desconhecida: --cor"},
      {"danfe-demo-db", {"--help-all"}, "Opção desconhecida: --help-all"},
      {"danfe-demo-db", {"--sobrescrever"}, "Opção desconhecida: --sobrescrever"},
      {"danfe-demo-db", {"-v"}, "Opção desconhecida: -v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const test::TempBase folder;
    const test::ProgramRun run = test::runProgram(test::builtProgram(QLatin1String(c.program)),
                                                  c.arguments, test::ProgramSetting{folder.path()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Uso: ")) << run.err.toStdString();
    for (const QString& english : kBuilderTexts)
      EXPECT_FALSE(run.err.contains(english)) << english.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
  }
}

}  // namespace
}  // namespace danfe
