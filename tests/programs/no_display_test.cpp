#include "support/program_run.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

// Started where there is no display, the program says so and ends instead of aborting.
TEST(NoDisplay, TheMainProgramEndsWithAMessageAndStatus1) {
  const struct {
    const char* name;
    const char* platform;  // nullptr: unset
    const char* display;   // nullptr: unset
  } cases[] = {
      {"x11 without a display", "xcb", nullptr},
      {"x11 with an unreachable display", "xcb", ":97"},
      {"the default platform without a display", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    test::ProgramSetting setting;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
      setting.environment.remove(QString::fromLatin1(name));
    if (c.platform) {
      setting.environment.insert("QT_QPA_PLATFORM", c.platform);
    }
    if (c.display) {
      setting.environment.insert("DISPLAY", c.display);
    }
    const test::ProgramRun run =
        test::runProgram(test::builtProgram("danfe"), {"/nada/erp.db;1;5.20.001"}, setting);
    EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("não há uma tela")) << c.name << ": " << run.err.toStdString();
  }
}

// Started from a menu without a file and without a display, it cannot ask for a file: it says
// how it is started instead, never a box of the ERP's line.
TEST(NoDisplay, WithoutAnArgumentTheProgramSaysHowItIsStarted) {
  test::ProgramSetting setting;
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    setting.environment.remove(QString::fromLatin1(name));
  setting.environment.insert("QT_QPA_PLATFORM", "xcb");
  const test::ProgramRun run = test::runProgram(test::builtProgram("danfe"), {}, setting);
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("danfe --help")) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("erro 9")) << run.err.toStdString();
}

}  // namespace
}  // namespace danfe
