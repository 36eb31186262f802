#include "demodata/erp_builder.h"
#include "diagnostics/program_version.h"
#include "invoice/invoice.h"
#include "loaded_window.h"
#include "shell/combo_filling.h"

#include <QSignalSpy>
#include <QTest>

namespace danfe {
namespace {

using namespace test;

using FirstActivation = LoadedWindow;

TEST_F(FirstActivation, FillsEveryFieldOfTheInvoice) {
  erp.addInvoice(1234, 2, {{"Frete", 1234.5}, {"Transportadora", 2}, {"FreteDestinatario", 1}});
  open(1234);
  const Invoice& invoice = window->session().invoice();
  ASSERT_EQ(invoice.number, 1234);
  EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join("\n").toStdString();
  EXPECT_TRUE(windowDatabase().isOpen());

  EXPECT_EQ(caption("lb_Numero"), "Número da Nota: 001.234");
  EXPECT_EQ(caption("lb_Cfop"), invoice.cfops + " - " + invoice.operationNature);
  EXPECT_EQ(caption("lb_Tipo_Nota"), "Tipo da Nota: " + invoice.invoiceTypeDescription);
  EXPECT_FALSE(control("lb_Cfop")->isHidden());
  EXPECT_FALSE(control("lb_Tipo_Nota")->isHidden());
  EXPECT_FALSE(invoice.operationNature.isEmpty());
  EXPECT_EQ(caption("lb_Arvel_versao"), "5.20.001");
  EXPECT_EQ(caption("lb_Danfe_versao"), programVersion());

  EXPECT_EQ(edit("TxQuantidade")->text(), "3");
  EXPECT_EQ(edit("TxEspecie")->text(), "CAIXA");
  EXPECT_EQ(edit("TxMarca")->text(), "EXEMPLO");
  EXPECT_EQ(edit("TxNumero")->text(), "1 A 3");
  EXPECT_EQ(edit("TxPlaca")->text(), invoice.carrier.vehiclePlate);
  EXPECT_EQ(edit("TxUFVeiculo")->text(), "RS");
  EXPECT_EQ(edit("TxPesoBruto")->text(), "12,50");
  EXPECT_EQ(edit("TxPesoLiquido")->text(), "11,80");
  EXPECT_TRUE(control<QCheckBox>("TxTipoFrete")->isChecked());
  EXPECT_FALSE(control<QCheckBox>("ckSaida")->isChecked());
  EXPECT_EQ(caption("Valor_frete"), "Valor do Frete: 1.234,50");
  EXPECT_EQ(control<QPlainTextEdit>("Txcomentario")->toPlainText(), invoice.additionalData);
  EXPECT_EQ(edit("TxChave")->text(), invoice.accessKey);
  EXPECT_EQ(edit("TxProtocolo")->text(), "135260001234567 10/12/2026 14:32:05");
  EXPECT_TRUE(buttonsEnabled());
  EXPECT_EQ(keyColour(), QColor(0, 0, 0));

  ASSERT_EQ(carriers()->count(), 3);
  EXPECT_EQ(carriers()->itemText(0), " (Nenhuma)");
  EXPECT_EQ(carriers()->keyAt(0), "-1");
  EXPECT_EQ(carriers()->keyAt(1), "1");
  EXPECT_EQ(carriers()->currentText(), "EXPRESSO LITORAL CARGAS LTDA");
  EXPECT_EQ(carriers()->keyValue(), "2");
}

TEST_F(FirstActivation, LeavesEveryEditableFieldWhite) {
  erp.addInvoice(1234, 1);
  open(1234);
  for (const char* name : {"TxChave", "TxProtocolo", "CbTransportadora", "TxPlaca", "TxUFVeiculo",
                           "Txcomentario", "TxQuantidade", "TxEspecie", "TxMarca", "TxNumero",
                           "TxPesoBruto", "TxPesoLiquido", "TxTipoFrete", "ckSaida"})
    EXPECT_EQ(background(control(name)), kWhite) << name;
}

TEST_F(FirstActivation, ReadsTheWeightsByTheirLeadingNumber) {
  const struct {
    QVariant stored;
    const char* shown;
  } cases[] = {
      {"", "0,00"},      {QVariant(), "0,00"},    {"12.5", "12,50"},
      {"12,5", "12,50"}, {"1.234,5", "1.234,50"}, {"abc", "0,00"},
      {" 7 kg", "7,00"}, {"0,125", "0,125"},
  };
  int32_t link = 100;
  for (const auto& c : cases) {
    erp.addInvoice(++link, 1, {{"PesoBrutoVolumes", c.stored}, {"PesoLiquidoVolumes", c.stored}});
    open(link);
    EXPECT_EQ(edit("TxPesoBruto")->text(), c.shown) << c.stored.toString().toStdString();
    EXPECT_EQ(edit("TxPesoLiquido")->text(), c.shown) << c.stored.toString().toStdString();
  }
}

TEST_F(FirstActivation, ShowsTheFreightOnlyWhenThereIsOne) {
  const struct {
    double freight;
    const char* caption;
  } cases[] = {
      {0, ""},
      {250, "Valor do Frete: 250,00"},
      {0.005, "Valor do Frete: 0,01"},
      {-10, ""},
  };
  int32_t link = 200;
  for (const auto& c : cases) {
    erp.addInvoice(++link, 1, {{"Frete", c.freight}});
    open(link);
    EXPECT_EQ(caption("Valor_frete"), c.caption) << c.freight;
  }
}

TEST_F(FirstActivation, SelectsTheEmptyEntryWithoutACarrier) {
  erp.builder().addCarrier(7, {{"Nome", QVariant()}});
  const struct {
    QVariant carrier;
    const char* selected;
    int index;
  } cases[] = {
      {0, " (Nenhuma)", 0},
      {-3, " (Nenhuma)", 0},
      {QVariant(), " (Nenhuma)", 0},
      {1, "TRANSPORTES RÁPIDO SUL LTDA", 1},
      {7, "", 3},
  };
  int32_t link = 300;
  for (const auto& c : cases) {
    erp.addInvoice(++link, 1, {{"Transportadora", c.carrier}});
    open(link);
    EXPECT_EQ(carriers()->listIndex(), c.index) << c.carrier.toString().toStdString();
    EXPECT_EQ(carriers()->currentText(), c.selected);
  }
}

TEST_F(FirstActivation, RefusesAnInvoiceThatIsNotElectronicAndEnds) {
  erp.addInvoice(1234, 1, {{"Tipo_Impressao", 2}});
  window = std::make_unique<MainWindow>();
  QSignalSpy unloaded(window.get(), &MainWindow::unloaded);
  ASSERT_TRUE(window->readCommandLine(erp.path() + ";1234;5.20.001"));
  window->show();
  window->loadInvoice();

  ASSERT_EQ(MessageRecorder::current().messages().size(), 1);
  EXPECT_EQ(MessageRecorder::current().messages()[0].icon, MessageIcon::Error);
  EXPECT_EQ(shownTexts()[0], "A nota número 001234 não é uma nota fiscal eletrônica.");
  EXPECT_EQ(unloaded.count(), 1);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(windowDatabase().isOpen());
  EXPECT_EQ(caption("lb_Numero"), "Carregando a nota ...");
  EXPECT_EQ(carriers()->count(), 0);
}

TEST_F(FirstActivation, AMissingInvoiceLeavesTheDesignTextsAndTheDatabaseClosed) {
  open(999);
  EXPECT_EQ(shownTexts(), QStringList{"A nota não foi encontrada !\nLink: 999"})
      << "one message, the true one";
  EXPECT_FALSE(windowDatabase().isOpen());
  EXPECT_EQ(caption("lb_Numero"), "Carregando a nota ...");
  EXPECT_TRUE(control("lb_Cfop")->isHidden());
  EXPECT_FALSE(buttonsEnabled());
}

TEST_F(FirstActivation, RunsOnceAndNotAfterAFailedLoad) {
  erp.addInvoice(1234, 1);
  open(1234);
  edit("TxQuantidade")->setText("9");
  window->loadInvoice();
  EXPECT_EQ(edit("TxQuantidade")->text(), "9");

  window = std::make_unique<MainWindow>();
  ASSERT_TRUE(window->readCommandLine(erp.path() + ";abc;5.20.001"));
  MessageRecorder::current().clear();
  window->show();
  window->loadInvoice();
  EXPECT_TRUE(shownTexts().isEmpty());
  EXPECT_EQ(caption("lb_Numero"), "Carregando a nota ...");
}

TEST_F(FirstActivation, StartsOnTheFirstShowWithoutBeingCalled) {
  erp.addInvoice(1234, 1);
  window = std::make_unique<MainWindow>();
  ASSERT_TRUE(window->readCommandLine(erp.path() + ";1234;5.20.001"));
  window->show();
  const QString loaded = "Número da Nota: 001.234";
  for (int wait = 0; wait < 250 && caption("lb_Numero") != loaded; ++wait) QTest::qWait(20);
  EXPECT_EQ(caption("lb_Numero"), loaded);
}

TEST_F(FirstActivation, ClosingTheWindowReleasesTheDatabase) {
  erp.addInvoice(1234, 1);
  open(1234);
  ASSERT_TRUE(windowDatabase().isOpen());
  window->close();
  EXPECT_FALSE(windowDatabase().isOpen());
}

class CarrierList : public LoadedWindow {
 protected:
  void SetUp() override {
    LoadedWindow::SetUp();
    erp.open(database);
  }
  Database database;
  ColumnComboBox list;
};

TEST_F(CarrierList, ListsTheCarriersAfterTheEmptyEntryWithTheirNamesTrimmed) {
  erp.builder().addCarrier(3, {{"Nome", "  ESPAÇADA  "}});
  list.addEntry("antiga\t5");
  fillCarrierList(database, list);
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(list.itemText(0), " (Nenhuma)");
  EXPECT_EQ(list.keyAt(0), "-1");
  EXPECT_EQ(list.listIndex(), 0);
  EXPECT_EQ(list.keyAt(2), "2");
  EXPECT_EQ(list.itemText(3), "ESPAÇADA");
  EXPECT_EQ(list.keyAt(3), "3");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CarrierList, AFailureSaysTheListIsIncompleteWithoutLogging) {
  list.addEntry("antiga\t5");
  erp.builder().execute("DROP TABLE Tabela_Trans");
  fillCarrierList(database, list);
  EXPECT_EQ(shownTexts(), QStringList{"Ocorreu o erro 3078 e a lista de Transportadoras não foi "
                                      "carregada completamente."});
  EXPECT_EQ(list.count(), 1);
  EXPECT_TRUE(erp.base().logLines().isEmpty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  MessageRecorder::current().clear();
  database.close();
  fillCarrierList(database, list);
  EXPECT_EQ(shownTexts(), QStringList{"Ocorreu o erro 91 e a lista de Transportadoras não foi "
                                      "carregada completamente."});
}

}  // namespace
}  // namespace danfe
