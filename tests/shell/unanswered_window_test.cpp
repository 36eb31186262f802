#include "diagnostics/message_box.h"
#include "shell/message_box_presenter.h"
#include "support/modal_guard.h"
#include "windows/modal.h"

#include <QDialog>
#include <QElapsedTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace danfe {
namespace {

// Shows, with nobody to answer, a dialog through the modal runner, the same dialog waited on in
// its own event loop, and a message box of the program as the main window shows it.
struct UnansweredRow {
  const char* name;
  std::function<void()> show;
  std::string named;
};

void showDialog() {
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Janela sem resposta"));
  showModal(dialog);
}

void showDialogInItsOwnLoop() {
  const ModalRunner guard = setModalRunner(nullptr);
  showDialog();
  setModalRunner(guard);
}

void showMessageBox() {
  MessageBoxPresenter presenter;
  MessagePresenter* previous = setMessagePresenter(&presenter);
  showMessage(MessageIcon::Warning, QStringLiteral("Ninguém responde."));
  setMessagePresenter(previous);
}

class UnansweredWindow : public ::testing::TestWithParam<UnansweredRow> {};

// The test that shows it fails at once with the window's title and class, and goes on.
TEST_P(UnansweredWindow, FailsTheTestAtOnceNamingTheWindow) {
  ::testing::TestPartResultArray failures;
  QElapsedTimer clock;
  clock.start();
  {
    ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    GetParam().show();
  }
  EXPECT_LT(clock.elapsed(), 5000);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
  const std::string message = failures.GetTestPartResult(0).message();
  EXPECT_NE(message.find(GetParam().named), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Windows, UnansweredWindow,
                         ::testing::Values(UnansweredRow{"DialogThroughTheModalRunner", showDialog,
                                                         "\"Janela sem resposta\" (QDialog)"},
                                           UnansweredRow{"DialogInItsOwnEventLoop",
                                                         showDialogInItsOwnLoop,
                                                         "\"Janela sem resposta\" (QDialog)"},
                                           UnansweredRow{"MessageBox", showMessageBox,
                                                         "\"Impressão da Danfe\" (QMessageBox)"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace danfe
