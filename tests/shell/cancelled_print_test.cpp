#include "loaded_window.h"
#include "shell/preview_command.h"
#include "shell/print_command.h"
#include "support/modal_answer.h"
#include "windows/preview_window.h"
#include "windows/printer_dialog.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using namespace test;

// Leaving the printer dialog leaves nothing behind: no modal window, no cursor of its own, both
// buttons enabled, and the next click on "Visualizar na tela" shows the preview at once.
class CancelledPrint : public LoadedWindow {};

TEST_F(CancelledPrint, ThePreviewOpensRightAfterTheDialogWasCancelled) {
  erp.addInvoice(4711, 1);
  open(4711);
  window->setPreviewCommand(&previewCommand);
  window->setPrintCommand(&printCommand);
  window->show();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const struct {
    const char* how;
    std::function<void(PrinterDialog&)> cancel;
  } cancels[] = {
      {"Cancelar", [](PrinterDialog& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); }},
      {"Esc", [](PrinterDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"closed", [](PrinterDialog& d) { d.close(); }},
  };
  for (const auto& c : cancels) {
    SCOPED_TRACE(c.how);
    int previews = 0;
    ModalAnswer modal([&](QDialog& shown) {
      if (auto* dialog = qobject_cast<PrinterDialog*>(&shown)) return c.cancel(*dialog);
      ++previews;
      EXPECT_EQ(dynamic_cast<PreviewWindow&>(shown).pageCount(), 1);
      shown.reject();
    });
    QTest::mouseClick(control<QPushButton>("bt_Imprimir"), Qt::LeftButton);
    EXPECT_EQ(modal.shown(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(buttonsEnabled());
    QTest::mouseClick(control<QPushButton>("bt_Visualizar"), Qt::LeftButton);
    EXPECT_EQ(previews, 1);
  }
  EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
  window->close();
}

}  // namespace
}  // namespace danfe
