#include "loaded_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QTest>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using namespace test;

// Every field and button, in the order Tab reaches them.
const char* const kTabOrder[] = {
    "TxChave",     "TxProtocolo",  "CbTransportadora", "TxPlaca",
    "TxUFVeiculo", "Txcomentario", "TxQuantidade",     "TxEspecie",
    "TxMarca",     "TxNumero",     "TxPesoBruto",      "TxPesoLiquido",
    "TxTipoFrete", "ckSaida",      "bt_Visualizar",    "bt_Imprimir",
};

// The window on invoice 4711, shown and active, with both commands counting their presses.
class Keyboard : public LoadedWindow {
 protected:
  void SetUp() override {
    LoadedWindow::SetUp();
    erp.addInvoice(4711, 1, {{"DadosAdicionais", "PEDIDO\t4471\r\nENTREGA"}});
    open(4711);
    window->setPreviewCommand([this](QWidget*, InvoiceSession&, const auto&) { ++previews; });
    window->setPrintCommand([this](QWidget*, InvoiceSession&, const auto&) { ++prints; });
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override { window->close(); }

  QString focused() {
    const QWidget* widget = QApplication::focusWidget();
    return widget ? widget->objectName() : QStringLiteral("<nenhum>");
  }
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
  }
  QString storedNotes() {
    Recordset row = windowDatabase().openRecordset(
        "Select DadosAdicionais from Tabela_Nota1 where Link = ?", {4711});
    return row.field(0).textOrEmpty();
  }
  QPlainTextEdit* notes() { return control<QPlainTextEdit>("Txcomentario"); }

  int previews = 0;
  int prints = 0;
};

TEST_F(Keyboard, TabAndShiftTabWalkEveryControlInReadingOrder) {
  ASSERT_TRUE(buttonsEnabled());
  control(kTabOrder[0])->setFocus();
  for (const char* name : kTabOrder) {
    EXPECT_EQ(focused(), name);
    press(Qt::Key_Tab);
  }
  EXPECT_EQ(focused(), kTabOrder[0]) << "Tab after the last button comes back to the key";
  for (auto it = std::rbegin(kTabOrder); it != std::rend(kTabOrder); ++it) {
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), *it);
  }
}

// Tab leaves the notes as it leaves any field and types nothing into them; Ctrl+Tab types a
// tab on purpose; the ERP's own tab in the stored text is written back as it was.
TEST_F(Keyboard, TabInTheNotesMovesOnAndOnlyCtrlTabTypesATab) {
  const QString stored = "PEDIDO\t4471\nENTREGA";
  EXPECT_EQ(notes()->toPlainText(), stored);
  notes()->setFocus();
  notes()->moveCursor(QTextCursor::End);
  QTest::keyClicks(notes(), " RAPIDA");
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), "TxQuantidade");
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), "Txcomentario");
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), "TxUFVeiculo");
  EXPECT_EQ(notes()->toPlainText(), stored + " RAPIDA");

  ASSERT_TRUE(window->writeEntriesToInvoice());
  EXPECT_EQ(storedNotes(), "PEDIDO\t4471\r\nENTREGA RAPIDA");

  notes()->setFocus();
  press(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(focused(), "Txcomentario");
  EXPECT_EQ(notes()->toPlainText(), stored + " RAPIDA\t");
}

TEST_F(Keyboard, EnterOrReturnOnAFocusedButtonPressesIt) {
  const struct {
    const char* button;
    int key;
    int expectedPreviews;
    int expectedPrints;
  } cases[] = {
      {"bt_Visualizar", Qt::Key_Return, 1, 0},
      {"bt_Visualizar", Qt::Key_Enter, 2, 0},
      {"bt_Imprimir", Qt::Key_Return, 2, 1},
      {"bt_Imprimir", Qt::Key_Space, 2, 2},
      // Enter in a field presses nothing.
      {"TxPlaca", Qt::Key_Return, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    control(c.button)->setFocus();
    press(c.key);
    EXPECT_EQ(previews, c.expectedPreviews);
    EXPECT_EQ(prints, c.expectedPrints);
  }
}

// Alt and the underlined letter, through the window as the keyboard sends it: a button is pressed,
// a caption takes the focus to its first field, a check box is ticked.
TEST_F(Keyboard, MnemonicsReachEveryGroupAndButton) {
  const struct {
    Qt::Key key;
    const char* focusedAfter;
  } cases[] = {
      {Qt::Key_N, "TxChave"},      {Qt::Key_T, "CbTransportadora"}, {Qt::Key_A, "Txcomentario"},
      {Qt::Key_O, "TxQuantidade"}, {Qt::Key_F, "TxTipoFrete"},      {Qt::Key_D, "ckSaida"},
  };
  for (const auto& c : cases) {
    control("bt_Imprimir")->setFocus();
    QTest::keyClick(window->windowHandle(), c.key, Qt::AltModifier);
    EXPECT_EQ(focused(), c.focusedAfter) << char(c.key);
  }
  // A mnemonic clicks its button the way a click looks: pressed, then released a moment later.
  EXPECT_TRUE(QTest::qWaitFor([&] { return control<QCheckBox>("ckSaida")->isChecked(); }));
  QTest::keyClick(window->windowHandle(), Qt::Key_V, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return previews == 1; }));
  QTest::keyClick(window->windowHandle(), Qt::Key_I, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return prints == 1; }));
}

}  // namespace
}  // namespace danfe
