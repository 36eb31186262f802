#pragma once

#include "shell/main_window.h"
#include "styling/column_combo_box.h"
#include "styling/numeric_edit.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace danfe::test {

inline const QColor kWhite(255, 255, 255);
inline const QColor kYellow(255, 255, 192);
inline const QColor kBlack(0, 0, 0);
inline const QColor kRed(255, 0, 0);

// The main window started on an invoice of a fixture database, as the program starts it.
class LoadedWindow : public ::testing::Test {
 protected:
  explicit LoadedWindow(Engine engine = Engine::File) : erp(engine) {}

  void SetUp() override {
    MessageRecorder::current().clear();
    QApplication::clipboard()->clear();
  }

  // Starts a window on `link` and runs its first activation.
  MainWindow& open(int32_t link) {
    window = std::make_unique<MainWindow>();
    EXPECT_TRUE(window->readCommandLine(erp.path() + ";" + QString::number(link) + ";5.20.001"));
    window->loadInvoice();
    return *window;
  }

  template <class T = QWidget>
  T* control(const char* name) {
    T* found = window->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QLineEdit* edit(const char* name) { return control<QLineEdit>(name); }
  QString caption(const char* name) { return control<QLabel>(name)->text(); }
  ColumnComboBox* carriers() { return control<ColumnComboBox>("CbTransportadora"); }
  bool buttonsEnabled() {
    const bool print = control("bt_Imprimir")->isEnabled();
    EXPECT_EQ(control("bt_Visualizar")->isEnabled(), print);
    return print;
  }
  QColor keyColour() { return edit("TxChave")->palette().color(QPalette::Text); }
  static QColor background(const QWidget* w) {
    return w->palette().color(qobject_cast<const QCheckBox*>(w) ? w->backgroundRole()
                                                                : QPalette::Base);
  }
  QStringList shownTexts() { return MessageRecorder::current().texts(); }
  // The window's own connection to the ERP database.
  Database& windowDatabase() { return window->session().database(); }

  ErpFixture erp;
  std::unique_ptr<MainWindow> window;
};

}  // namespace danfe::test
