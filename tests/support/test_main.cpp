#include "invoice/database.h"
#include "support/message_recorder.h"
#include "support/modal_guard.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Every test runs headless, in the same locale, time zone, font resolution and fonts, however its
// program was started: by ctest, by hand, or by ctest listing its cases.  This is the one place
// that sets them; the programs the tests start inherit them.
void fixTestEnvironment() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "C.UTF-8");
  qputenv("TZ", "America/Sao_Paulo");
  qputenv("QT_FONT_DPI", "96");
  qputenv("FONTCONFIG_FILE", DANFE_SOURCE_DIR "/tests/support/fonts/fonts.conf");
}

}  // namespace

// One main for every test program: a QApplication with a fixed locale, a message recorder in
// force so that message boxes are read rather than shown, and a guard that fails a test whose
// modal window nobody answers instead of letting it wait.
int main(int argc, char** argv) {
  fixTestEnvironment();
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  danfe::test::MessageRecorder recorder;
  danfe::test::ModalGuard guard;
  const int status = RUN_ALL_TESTS();
  danfe::releaseIdleServerSessions();
  return status;
}
