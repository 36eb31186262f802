#include "diagnostics/message_box.h"
#include "shell/image_manager.h"
#include "shell/main_window.h"
#include "shell/message_box_presenter.h"
#include "styling/column_combo_box.h"
#include "styling/numeric_edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace danfe {
namespace {

// Every control the operator sees, with the container it belongs to.
const struct {
  const char* name;
  const char* container;
} kControls[] = {
    {"Image1", "Principal"},           {"Label1(13)", "Principal"},
    {"lb_Arvel_versao", "Principal"},  {"Label1(15)", "Principal"},
    {"lb_Danfe_versao", "Principal"},  {"lb_Numero", "Principal"},
    {"GroupBox5", "Principal"},        {"Label1(0)", "GroupBox5"},
    {"TxChave", "GroupBox5"},          {"Label1(1)", "GroupBox5"},
    {"TxProtocolo", "GroupBox5"},      {"GroupBox1", "Principal"},
    {"CbTransportadora", "GroupBox1"}, {"Label1(3)", "GroupBox1"},
    {"TxPlaca", "GroupBox1"},          {"Label1(11)", "GroupBox1"},
    {"TxUFVeiculo", "GroupBox1"},      {"GroupBox2", "Principal"},
    {"Txcomentario", "GroupBox2"},     {"GroupBox3", "Principal"},
    {"Label1(4)", "GroupBox3"},        {"TxQuantidade", "GroupBox3"},
    {"Label1(5)", "GroupBox3"},        {"TxEspecie", "GroupBox3"},
    {"Label1(9)", "GroupBox3"},        {"TxMarca", "GroupBox3"},
    {"Label1(10)", "GroupBox3"},       {"TxNumero", "GroupBox3"},
    {"Label1(6)", "GroupBox3"},        {"TxPesoBruto", "GroupBox3"},
    {"Label1(7)", "GroupBox3"},        {"TxPesoLiquido", "GroupBox3"},
    {"GroupBox4", "Principal"},        {"TxTipoFrete", "GroupBox4"},
    {"Valor_frete", "GroupBox4"},      {"GroupBox6", "Principal"},
    {"ckSaida", "GroupBox6"},          {"bt_Visualizar", "Principal"},
    {"bt_Imprimir", "Principal"},
};

// A caption and the field it names, on one row.
const struct {
  const char* label;
  const char* field;
} kRows[] = {
    {"Label1(0)", "TxChave"},       {"Label1(1)", "TxProtocolo"},  {"Label1(3)", "TxPlaca"},
    {"Label1(11)", "TxUFVeiculo"},  {"Label1(4)", "TxQuantidade"}, {"Label1(5)", "TxEspecie"},
    {"Label1(9)", "TxMarca"},       {"Label1(10)", "TxNumero"},    {"Label1(6)", "TxPesoBruto"},
    {"Label1(7)", "TxPesoLiquido"},
};

class MainWindowLayout : public ::testing::Test {
 protected:
  static void fillProtocol(QLineEdit* box, const QString& text) {
    box->setMaxLength(int(text.size()));
    box->setText(text);
  }
  template <class T = QWidget>
  T* control(const char* name) {
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QString text(const char* name) { return control<QLabel>(name)->text(); }
  QRect place(const char* name) {
    const QWidget* found = control(name);
    return found ? found->geometry() : QRect();
  }

  // Each control ends above the next one's top.
  void expectTopToBottom(std::initializer_list<const char*> names) {
    for (auto it = names.begin(); it + 1 != names.end(); ++it)
      EXPECT_LT(place(*it).bottom(), place(*(it + 1)).top()) << *it << " above " << *(it + 1);
  }
  // The controls share one edge (a pixel of rounding apart at most).
  void expectSameEdge(std::initializer_list<const char*> names, int (QRect::*edge)() const) {
    for (const char* name : names)
      EXPECT_NEAR((place(name).*edge)(), (place(*names.begin()).*edge)(), 1)
          << name << " and " << *names.begin();
  }

  MainWindow window;
};

TEST_F(MainWindowLayout, IsAFixedWhiteWindowWithoutMinimiseOrMaximise) {
  EXPECT_EQ(window.windowTitle(), "Impressão da Danfe");
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_EQ(window.size(), window.minimumSize());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_TRUE(window.autoFillBackground());
  EXPECT_FALSE(window.windowIcon().isNull());
}

// Nothing is cut by the edge of its container or hidden under another control.
TEST_F(MainWindowLayout, EveryControlLiesWholeInsideItsContainerAndOverlapsNoOther) {
  for (const auto& c : kControls) {
    SCOPED_TRACE(c.name);
    const QWidget* placed = control(c.name);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->parentWidget()->objectName(), c.container);
    EXPECT_TRUE(placed->parentWidget()->rect().contains(placed->geometry()));
    EXPECT_FALSE(placed->isHidden());
    for (const auto& other : kControls) {
      if (&other == &c || QByteArray(other.container) != c.container) continue;
      EXPECT_FALSE(placed->geometry().intersects(place(other.name))) << other.name;
    }
  }
}

// The two columns of frames, the buttons under the right one, and the fields of each frame
// line up; every caption sits on the row of its field, before it.
TEST_F(MainWindowLayout, ColumnsAndRowsLineUp) {
  expectSameEdge({"GroupBox5", "lb_Numero"}, &QRect::left);
  for (const auto edge : {&QRect::left, &QRect::right}) {
    expectSameEdge({"GroupBox5", "GroupBox1", "GroupBox2"}, edge);
    expectSameEdge({"GroupBox3", "GroupBox4", "GroupBox6"}, edge);
    expectSameEdge(
        {"TxQuantidade", "TxEspecie", "TxMarca", "TxNumero", "TxPesoBruto", "TxPesoLiquido"}, edge);
  }
  expectSameEdge({"GroupBox3", "bt_Visualizar", "bt_Imprimir"}, &QRect::right);
  expectSameEdge({"bt_Visualizar", "bt_Imprimir"}, &QRect::left);
  expectSameEdge({"GroupBox5", "GroupBox3"}, &QRect::top);
  expectSameEdge({"GroupBox2", "GroupBox4"}, &QRect::top);
  expectSameEdge({"GroupBox2", "bt_Imprimir"}, &QRect::bottom);
  expectSameEdge({"Label1(13)", "lb_Arvel_versao", "Label1(15)", "lb_Danfe_versao"}, &QRect::left);
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.label);
    const QRect label = place(row.label), field = place(row.field);
    EXPECT_LT(label.right(), field.left());
    EXPECT_GE(label.center().y(), field.top());
    EXPECT_LE(label.center().y(), field.bottom());
  }
}

// Read from the top: the picture and the versions on the left; the invoice's key, its carrier
// and the notes; the volumes, the freight and the departure, then the buttons.
TEST_F(MainWindowLayout, ControlsComeInReadingOrder) {
  expectTopToBottom({"Image1", "Label1(13)", "lb_Arvel_versao", "Label1(15)", "lb_Danfe_versao"});
  EXPECT_LT(place("Image1").right(), place("GroupBox5").left());
  expectTopToBottom({"lb_Numero", "GroupBox5", "GroupBox1", "GroupBox2"});
  expectTopToBottom({"GroupBox3", "GroupBox4", "GroupBox6", "bt_Visualizar", "bt_Imprimir"});
  EXPECT_LT(place("GroupBox5").right(), place("GroupBox3").left());
  expectTopToBottom({"TxChave", "TxProtocolo"});
  expectTopToBottom({"CbTransportadora", "TxPlaca"});
  EXPECT_LT(place("TxPlaca").right(), place("Label1(11)").left());
  expectTopToBottom(
      {"TxQuantidade", "TxEspecie", "TxMarca", "TxNumero", "TxPesoBruto", "TxPesoLiquido"});
  expectTopToBottom({"TxTipoFrete", "Valor_frete"});
}

TEST_F(MainWindowLayout, CheckBoxesShowTheWholeCaption) {
  const struct {
    const char* name;
    const char* caption;
  } boxes[] = {
      {"TxTipoFrete", "Frete por conta do destinatário"},
      {"ckSaida", "Imprimir &Data/Hora da Saída"},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.name);
    auto* box = control<QCheckBox>(b.name);
    EXPECT_EQ(box->text(), b.caption);
    EXPECT_GE(box->width(), box->sizeHint().width());
    EXPECT_EQ(box->palette().color(box->backgroundRole()), QColor(Qt::white));
    EXPECT_TRUE(box->autoFillBackground());
    EXPECT_FALSE(box->isChecked());
  }
}

TEST_F(MainWindowLayout, ShowsTheDesignTextsAndCaptions) {
  const struct {
    const char* name;
    const char* text;
  } labels[] = {
      {"Label1(13)", "Arvel versão:"},
      {"Label1(15)", "Dll Tavira versão:"},
      {"lb_Arvel_versao", "#"},
      {"lb_Danfe_versao", "#"},
      {"lb_Numero", "Carregando a nota ..."},
      {"lb_Cfop", "#"},
      {"lb_Tipo_Nota", "#"},
      {"Label1(0)", "Chave"},
      {"Label1(1)", "Protocolo"},
      {"Label1(3)", "Placa do Veículo"},
      {"Label1(11)", "UF do veículo"},
      {"Label1(4)", "Quantidade"},
      {"Label1(5)", "Espécie"},
      {"Label1(9)", "Marca"},
      {"Label1(10)", "Número"},
      {"Label1(6)", "Peso Bruto"},
      {"Label1(7)", "Peso Líquido"},
      {"Valor_frete", "R$ 0,00"},
  };
  for (const auto& l : labels) EXPECT_EQ(text(l.name), l.text) << l.name;
  const struct {
    const char* name;
    const char* title;
  } groups[] = {
      {"GroupBox5", "Dados da &NFe"},
      {"GroupBox1", "&Transportador"},
      {"GroupBox2", "Dados &Adicionais"},
      {"GroupBox3", "V&olumes Transportados"},
      {"GroupBox4", "&Frete"},
      {"GroupBox6", ""},
  };
  for (const auto& g : groups) EXPECT_EQ(control<QGroupBox>(g.name)->title(), g.title) << g.name;
  EXPECT_TRUE(control("lb_Cfop")->isHidden());
  EXPECT_TRUE(control("lb_Tipo_Nota")->isHidden());
  for (const char* right : {"Label1(0)", "Label1(1)", "Label1(11)", "Label1(4)", "Label1(7)"})
    EXPECT_TRUE(control<QLabel>(right)->alignment() & Qt::AlignRight) << right;
  EXPECT_EQ(control<NumericEdit>("TxPesoBruto")->text(), " 0,00");
  EXPECT_EQ(control<NumericEdit>("TxPesoLiquido")->text(), " 0,00");
  EXPECT_FALSE(control<QLabel>("Image1")->pixmap().isNull());
}

TEST_F(MainWindowLayout, LabelsSizeThemselvesAndUseTheSansFace) {
  for (const char* name : {"Label1(13)", "lb_Numero", "Label1(7)", "Valor_frete"}) {
    SCOPED_TRACE(name);
    auto* label = control<QLabel>(name);
    EXPECT_EQ(label->size(), label->sizeHint());
    EXPECT_FALSE(label->autoFillBackground());
    EXPECT_EQ(QFontInfo(label->font()).styleHint(), QFont::SansSerif);
  }
  EXPECT_DOUBLE_EQ(window.font().pointSizeF(), 8.25);
  EXPECT_FALSE(window.font().bold());
  EXPECT_TRUE(control("lb_Arvel_versao")->font().bold());
  EXPECT_TRUE(control("lb_Danfe_versao")->font().bold());
  EXPECT_DOUBLE_EQ(control("lb_Arvel_versao")->font().pointSizeF(), 8.25);
  EXPECT_TRUE(control("lb_Numero")->font().bold());
  EXPECT_DOUBLE_EQ(control("lb_Numero")->font().pointSizeF(), 9.75);
}

TEST_F(MainWindowLayout, LimitsTheTextLengths) {
  const struct {
    const char* name;
    int maxLength;
  } limits[] = {
      {"TxChave", 44},      {"TxProtocolo", 20}, {"TxPlaca", 10}, {"TxUFVeiculo", 2},
      {"TxQuantidade", 10}, {"TxEspecie", 10},   {"TxMarca", 15}, {"TxNumero", 15},
  };
  for (const auto& l : limits) {
    SCOPED_TRACE(l.name);
    auto* box = control<QLineEdit>(l.name);
    EXPECT_EQ(box->maxLength(), l.maxLength);
    QTest::keyClicks(box, QString(l.maxLength + 5, QLatin1Char('9')));
    EXPECT_EQ(box->text().size(), l.maxLength);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
  }
  auto* notes = control<QPlainTextEdit>("Txcomentario");
  notes->setPlainText(QString(100000, QLatin1Char('x')));
  EXPECT_EQ(notes->toPlainText().size(), 100000);
  EXPECT_EQ(notes->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(notes->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// A protocol with its date and time shows whole, as wide as the key; long notes wrap.
TEST_F(MainWindowLayout, LongFieldsShowTheirWholeValue) {
  auto* protocol = control<QLineEdit>("TxProtocolo");
  fillProtocol(protocol, "135260001234567 10/12/2025 14:32:10");
  EXPECT_LE(protocol->fontMetrics().horizontalAdvance(protocol->text()),
            protocol->contentsRect().width() - 8);
  EXPECT_EQ(place("TxProtocolo").width(), place("TxChave").width());
  auto* notes = control<QPlainTextEdit>("Txcomentario");
  notes->setPlainText(QString(40, QLatin1Char(' ')).replace(" ", "PALAVRA "));
  window.show();
  EXPECT_FALSE(notes->horizontalScrollBar()->isVisible());
  EXPECT_GT(notes->document()->firstBlock().layout()->lineCount(), 1);
  window.hide();
}

// A 1366 x 768 screen at a scale factor of 2 offers 683 x 384 logical pixels: the window and its
// frame stay on it, the controls keep their places on the scrolling sheet, and Tab brings the
// field it reaches into view.  Where the screen has room the window is as designed.
TEST_F(MainWindowLayout, FitsAScreenSmallerThanTheDesign) {
  const QSize designed = window.size();
  const QRect buttonPlace = place("bt_Imprimir");
  const QRect scaledScreen(0, 0, 1366 / 2, 768 / 2);
  window.fitInto(scaledScreen);
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_LT(window.width(), designed.width());
  EXPECT_LT(window.height(), designed.height());
  EXPECT_TRUE(scaledScreen.contains(window.geometry()));
  EXPECT_LE(window.height(), scaledScreen.height() - 40) << "room for the title bar";
  window.show();
  auto* scroller = control<QScrollArea>("Rolagem");
  EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
  EXPECT_EQ(place("bt_Imprimir"), buttonPlace);
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  control("TxTipoFrete")->setFocus();
  QTest::keyClick(control("TxTipoFrete"), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), control("ckSaida"));
  const QRect shown(control("ckSaida")->mapTo(&window, QPoint()), control("ckSaida")->size());
  EXPECT_TRUE(window.rect().contains(shown)) << "scrolled into view";
  window.hide();

  window.fitInto(QRect(0, 0, 1366, 768));
  EXPECT_EQ(window.size(), designed);
  EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
}

TEST_F(MainWindowLayout, BothButtonsStartDisabled) {
  EXPECT_EQ(control<QPushButton>("bt_Visualizar")->text(), "&Visualizar na tela");
  EXPECT_EQ(control<QPushButton>("bt_Imprimir")->text(), "&Imprimir");
  EXPECT_FALSE(control("bt_Visualizar")->isEnabled());
  EXPECT_FALSE(control("bt_Imprimir")->isEnabled());
}

TEST_F(MainWindowLayout, HasAnEmptyCarrierList) {
  auto* list = control<ColumnComboBox>("CbTransportadora");
  EXPECT_EQ(list->count(), 0);
}

TEST_F(MainWindowLayout, ClosingItUnloadsOnce) {
  QSignalSpy unloaded(&window, &MainWindow::unloaded);
  window.show();
  EXPECT_TRUE(window.close());
  EXPECT_EQ(unloaded.count(), 1);
}

TEST(IconStore, HoldsSixSmallIconsByTheirIds) {
  EXPECT_EQ(ImageManager::ids(), (QList<int>{1, 2, 3, 4, 74, 88}));
  for (int id : ImageManager::ids()) {
    SCOPED_TRACE(id);
    const QIcon icon = ImageManager::icon(id);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(16, 16).size(), QSize(16, 16));
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
  }
  EXPECT_TRUE(ImageManager::icon(5).isNull());
  EXPECT_NE(ImageManager::icon(74).pixmap(16, 16).toImage(),
            ImageManager::icon(88).pixmap(16, 16).toImage());
}

TEST(MessageBoxes, ShowTheTitleTextAndIconWithAnOkButton) {
  const struct {
    MessageIcon icon;
    QMessageBox::Icon expected;
  } icons[] = {
      {MessageIcon::Error, QMessageBox::Critical},
      {MessageIcon::Information, QMessageBox::Information},
      {MessageIcon::Warning, QMessageBox::Warning},
      {MessageIcon::Question, QMessageBox::Question},
  };
  for (const auto& i : icons) {
    const auto box =
        MessageBoxPresenter::buildBox({i.icon, messageTitle(), "Linha 1\r\nLinha 2"}, nullptr);
    EXPECT_EQ(box->icon(), i.expected);
    EXPECT_EQ(box->windowTitle(), "Impressão da Danfe");
    EXPECT_EQ(box->text(), "Linha 1\r\nLinha 2");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
  }
}

}  // namespace
}  // namespace danfe
