#include "support/program_run.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

// danfe-pdf runs where no widget toolkit is installed: neither it nor any library it loads
// may need one.
TEST(HeadlessProgram, DanfePdfLoadsNoWidgetLibrary) {
  const test::ProgramRun ldd =
      test::runProgram(QStringLiteral("ldd"), {test::builtProgram("danfe-pdf")});
  ASSERT_EQ(ldd.exitCode, 0) << ldd.err.toStdString();
  ASSERT_TRUE(ldd.out.contains(QStringLiteral("libQt6Gui"))) << ldd.out.toStdString();
  EXPECT_FALSE(ldd.out.contains(QStringLiteral("Widgets"), Qt::CaseInsensitive))
      << ldd.out.toStdString();
}

}  // namespace
}  // namespace danfe
