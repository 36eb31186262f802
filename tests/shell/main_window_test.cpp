#include "diagnostics/message_box.h"
#include "shell/image_manager.h"
#include "shell/main_window.h"
#include "shell/message_box_presenter.h"
#include "styling/change.h"
#include "styling/column_combo_box.h"
#include "styling/numeric_edit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace danfe {
namespace {

int px(const QWidget& widget, int twips) { return qRound(twips * widget.logicalDpiX() / 1440.0); }

QRect twipsRect(const QWidget& widget, int left, int top, int width, int height) {
  return QRect(px(widget, left), px(widget, top), px(widget, width), px(widget, height));
}

struct Placed {
  const char* name;
  const char* container;
  int left, top, width, height;  // twips; a width of 0: the control sizes itself to its text
};

// The designed places: inside a group box relative to the box.
const Placed kPlaces[] = {
    {"Image1", "Principal", 45, 135, 2400, 2115},
    {"Label1(13)", "Principal", 135, 2520, 0, 0},
    {"lb_Arvel_versao", "Principal", 135, 2745, 0, 0},
    {"Label1(15)", "Principal", 135, 3240, 0, 0},
    {"lb_Danfe_versao", "Principal", 135, 3465, 0, 0},
    {"lb_Numero", "Principal", 2475, 90, 0, 0},
    {"lb_Cfop", "Principal", 2475, 375, 0, 0},
    {"lb_Tipo_Nota", "Principal", 2475, 630, 0, 0},
    {"GroupBox5", "Principal", 2475, 945, 5370, 1140},
    {"Label1(0)", "GroupBox5", 360, 360, 0, 0},
    {"TxChave", "GroupBox5", 945, 315, 4290, 315},
    {"Label1(1)", "GroupBox5", 135, 720, 0, 0},
    {"TxProtocolo", "GroupBox5", 945, 675, 1995, 315},
    {"GroupBox1", "Principal", 2475, 2115, 5370, 1140},
    {"CbTransportadora", "GroupBox1", 225, 315, 4980, 315},
    {"Label1(3)", "GroupBox1", 225, 735, 0, 0},
    {"TxPlaca", "GroupBox1", 1605, 675, 1635, 315},
    {"Label1(11)", "GroupBox1", 3555, 735, 0, 0},
    {"TxUFVeiculo", "GroupBox1", 4680, 675, 510, 315},
    {"GroupBox2", "Principal", 2475, 3285, 5370, 2445},
    {"Txcomentario", "GroupBox2", 180, 270, 5010, 2025},
    {"GroupBox3", "Principal", 7965, 945, 2895, 2310},
    {"Label1(4)", "GroupBox3", 225, 330, 0, 0},
    {"TxQuantidade", "GroupBox3", 1215, 270, 1500, 315},
    {"Label1(5)", "GroupBox3", 480, 645, 0, 0},
    {"TxEspecie", "GroupBox3", 1215, 585, 1500, 315},
    {"Label1(9)", "GroupBox3", 600, 960, 0, 0},
    {"TxMarca", "GroupBox3", 1215, 900, 1500, 315},
    {"Label1(10)", "GroupBox3", 495, 1275, 0, 0},
    {"TxNumero", "GroupBox3", 1215, 1215, 1500, 315},
    {"Label1(6)", "GroupBox3", 255, 1605, 0, 0},
    {"TxPesoBruto", "GroupBox3", 1215, 1530, 1500, 315},
    {"Label1(7)", "GroupBox3", 90, 1920, 0, 0},
    {"TxPesoLiquido", "GroupBox3", 1215, 1845, 1500, 315},
    {"GroupBox4", "Principal", 7965, 3285, 2895, 960},
    {"Valor_frete", "GroupBox4", 180, 630, 0, 0},
    {"GroupBox6", "Principal", 7965, 4275, 2895, 465},
    {"bt_Visualizar", "Principal", 9045, 4950, 1815, 375},
    {"bt_Imprimir", "Principal", 9045, 5355, 1815, 375},
};

class MainWindowLayout : public ::testing::Test {
 protected:
  template <class T = QWidget>
  T* control(const char* name) {
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QString text(const char* name) { return control<QLabel>(name)->text(); }

  MainWindow window;
};

TEST_F(MainWindowLayout, IsAFixedWhiteWindowWithoutMinimiseOrMaximise) {
  EXPECT_EQ(window.windowTitle(), "Impressão da Danfe");
  EXPECT_EQ(window.size(), QSize(px(window, 11025), px(window, 5865)));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_TRUE(window.autoFillBackground());
  EXPECT_FALSE(window.windowIcon().isNull());
}

TEST_F(MainWindowLayout, PlacesEveryControlInTwips) {
  for (const Placed& p : kPlaces) {
    SCOPED_TRACE(p.name);
    QWidget* c = control(p.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parentWidget()->objectName(), p.container);
    if (p.width == 0)
      EXPECT_EQ(c->pos(), QPoint(px(window, p.left), px(window, p.top)));
    else
      EXPECT_EQ(c->geometry(), twipsRect(window, p.left, p.top, p.width, p.height));
  }
}

TEST_F(MainWindowLayout, CheckBoxesKeepTheirPlaceAndShowTheWholeCaption) {
  const struct {
    const char* name;
    const char* caption;
    int left, top, width, height;
  } boxes[] = {
      {"TxTipoFrete", "Frete por conta do destinatário", 180, 315, 2520, 270},
      {"ckSaida", "Imprimir Data/Hora da Saída", 180, 135, 2520, 300},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.name);
    auto* box = control<QCheckBox>(b.name);
    EXPECT_EQ(box->text(), b.caption);
    EXPECT_EQ(box->pos(), QPoint(px(window, b.left), px(window, b.top)));
    EXPECT_EQ(box->height(), px(window, b.height));
    EXPECT_GE(box->width(), px(window, b.width));
    EXPECT_GE(box->width(), box->sizeHint().width());
    EXPECT_LE(box->geometry().right(), box->parentWidget()->width());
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
      {"GroupBox5", "Dados da NFe"},
      {"GroupBox1", "Transportador"},
      {"GroupBox2", "Dados Adicionais"},
      {"GroupBox3", "Volumes Transportados"},
      {"GroupBox4", "Frete"},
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
  EXPECT_EQ(notes->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(notes->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(MainWindowLayout, BothButtonsStartDisabled) {
  EXPECT_EQ(control<QPushButton>("bt_Visualizar")->text(), "Visualizar na tela");
  EXPECT_EQ(control<QPushButton>("bt_Imprimir")->text(), "Imprimir");
  EXPECT_FALSE(control("bt_Visualizar")->isEnabled());
  EXPECT_FALSE(control("bt_Imprimir")->isEnabled());
}

TEST_F(MainWindowLayout, HasTheMarkerAndTheCarrierList) {
  auto* marker = control<Change>("Change1");
  EXPECT_EQ(marker->size(), QSize(px(window, 240), px(window, 240)));
  EXPECT_EQ(marker->Caption(), "");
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
