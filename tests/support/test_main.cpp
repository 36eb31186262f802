#include "invoice/database.h"
#include "support/message_recorder.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

// One main for every test program: a QApplication under the offscreen platform with a fixed
// locale, and a message recorder in force so that no test ever waits on a modal box.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  danfe::test::MessageRecorder recorder;
  const int status = RUN_ALL_TESTS();
  danfe::releaseIdleServerSessions();
  return status;
}
