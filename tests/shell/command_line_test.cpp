#include "diagnostics/failure.h"
#include "diagnostics/program_version.h"
#include "session/command_line.h"
#include "shell/main_window.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::MessageRecorder;
using test::TempBase;

const QString kUnset = QStringLiteral("<não atribuído>");
constexpr int32_t kUnsetLink = -777;

struct CommandLineCase {
  const char* name;
  QStringList arguments;  // as the operating system hands them over
  bool windowShown;
  bool armed;
  QString source;
  int32_t link;
  QString erpVersion;
  int32_t failure;  // 0: none reported under "Principal.Form_Load"
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

const QString kExample = QStringLiteral("C:\\Sistema\\Dados.mdb;4711;5.20.001");
const QString kPath = QStringLiteral("C:\\Sistema\\Dados.mdb");

// clang-format off
const CommandLineCase kCases[] = {
    {"Empty", {}, false, false, kUnset, kUnsetLink, kUnset, 0},
    {"EmptyArgument", {""}, false, false, kUnset, kUnsetLink, kUnset, 0},
    {"BlanksOnly", {"   "}, false, false, kUnset, kUnsetLink, kUnset, 0},
    {"ThreePieces", {kExample}, true, true, kPath, 4711, "5.20.001", 0},
    {"FourthPieceIgnored", {kExample + ";x"}, true, true, kPath, 4711, "5.20.001", 0},
    {"TwoPieces", {"C:\\Sistema\\Dados.mdb;4711"}, true, false, kPath, 4711, kUnset,
     errnum::kSubscriptOutOfRange},
    {"OnePiece", {"C:\\Sistema\\Dados.mdb"}, true, false, kPath, kUnsetLink, kUnset,
     errnum::kSubscriptOutOfRange},
    {"LinkNotANumber", {"C:\\Sistema\\Dados.mdb;abc;5.20.001"}, true, false, kPath, kUnsetLink,
     kUnset, errnum::kTypeMismatch},
    {"EmptyLink", {"C:\\Sistema\\Dados.mdb;;5.20.001"}, true, false, kPath, kUnsetLink, kUnset,
     errnum::kTypeMismatch},
    // A link that is not a whole number never rounds to another invoice.
    {"LinkWithFraction", {"db;1.5;v"}, true, false, "db", kUnsetLink, kUnset, errnum::kTypeMismatch},
    {"LinkWithHalfToEven", {"db;2.5;v"}, true, false, "db", kUnsetLink, kUnset, errnum::kTypeMismatch},
    {"LinkWithDecimalComma", {"db;1,5;v"}, true, false, "db", kUnsetLink, kUnset, errnum::kTypeMismatch},
    {"LinkWithExponent", {"db;2e0;v"}, true, false, "db", kUnsetLink, kUnset, errnum::kTypeMismatch},
    {"LinkBeyond32Bits", {"C:\\Sistema\\Dados.mdb;2147483648;5.20.001"}, true, false, kPath,
     kUnsetLink, kUnset, errnum::kOverflow},
    {"LargestLink", {"db;2147483647;v"}, true, true, "db", 2147483647, "v", 0},
    {"NegativeLink", {"C:\\Sistema\\Dados.mdb;-1;5.20.001"}, true, true, kPath, -1, "5.20.001", 0},
    {"BlanksAroundLink", {"db; 42 ;v"}, true, true, "db", 42, "v", 0},
    {"PathWithSpacesSplitByTheShell", {"/home/erp/Meus", "Dados/Arvel", "2024.db;7;5.20.001"},
     true, true, "/home/erp/Meus Dados/Arvel 2024.db", 7, "5.20.001", 0},
    {"PathKeptUnchanged", {" \"C:\\Dados\\Erp.mdb\" ;7; 5.20 "}, true, true,
     " \"C:\\Dados\\Erp.mdb\" ", 7, " 5.20 ", 0},
    {"NonAscii", {"/dados/Ação São João.db;12;versão 5 – teste"}, true, true,
     "/dados/Ação São João.db", 12, "versão 5 – teste", 0},
};
// clang-format on

class StartUp : public ::testing::TestWithParam<CommandLineCase> {
 protected:
  void SetUp() override { MessageRecorder::current().clear(); }
  QString caption(const MainWindow& window, const char* name) {
    return window.findChild<QLabel*>(name)->text();
  }
};

TEST_P(StartUp, AssignsTheValuesAndReportsFailuresUnderFormLoad) {
  const CommandLineCase& c = GetParam();
  TempBase base;
  MainWindow window;
  EXPECT_EQ(window.readCommandLine(joinArguments(c.arguments)), c.windowShown);

  EXPECT_EQ(window.firstActivationArmed(), c.armed);
  // A line that does not parse makes no request at all.
  if (c.armed) {
    const PrintRequest& request = window.session().request();
    EXPECT_EQ(request.source, c.source);
    EXPECT_EQ(request.link, c.link);
    EXPECT_EQ(request.erpVersion, c.erpVersion);
  }
  EXPECT_EQ(caption(window, "lb_Arvel_versao"), c.armed ? c.erpVersion : "#");
  EXPECT_EQ(caption(window, "lb_Danfe_versao"), c.armed ? programVersion() : "#");

  const auto& shown = MessageRecorder::current().messages();
  if (!c.windowShown) {
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(shown[0].text,
              "Não é possível realizar a impressão da Danfe. Informações inválidas.");
    EXPECT_TRUE(base.logLines().isEmpty());
  } else if (c.failure != 0) {
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(shown[0].text, Failure(c.failure).message() + "!\r\n(Principal.Form_Load)");
    ASSERT_EQ(base.logLines().size(), 1);
    EXPECT_TRUE(base.logLines()[0].endsWith(":Principal.Form_Load)"));
  } else {
    EXPECT_TRUE(shown.isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, StartUp, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramVersion, ComposesMajorMinorAndRevision) {
  EXPECT_EQ(composeVersion(7, 1, 29), "7.01.029");
  EXPECT_EQ(composeVersion(10, 12, 5), "10.12.005");
  EXPECT_EQ(composeVersion(7, 123, 29), "7.123.029");
}

}  // namespace
}  // namespace danfe
