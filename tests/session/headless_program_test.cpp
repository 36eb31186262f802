#include "support/program_run.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

// danfe-pdf and danfe-demo-db run where no window system is installed: neither they nor any
// library they load may need the toolkit's graphics, its widgets or the font configuration.
TEST(HeadlessProgram, LoadsNoGraphicsLibrary) {
  for (const char* program : {"danfe-pdf", "danfe-demo-db"}) {
    SCOPED_TRACE(program);
    const test::ProgramRun ldd =
        test::runProgram(QStringLiteral("ldd"), {test::builtProgram(program)});
    ASSERT_EQ(ldd.exitCode, 0) << ldd.err.toStdString();
    ASSERT_TRUE(ldd.out.contains(QStringLiteral("libQt6Core"))) << ldd.out.toStdString();
    for (const char* library : {"libQt6Gui", "Widgets", "fontconfig"})
      EXPECT_FALSE(ldd.out.contains(QLatin1String(library), Qt::CaseInsensitive))
          << library << "\n"
          << ldd.out.toStdString();
  }
}

}  // namespace
}  // namespace danfe
