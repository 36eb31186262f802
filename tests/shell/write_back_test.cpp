#include "diagnostics/process_values.h"
#include "invoice/erp_builder.h"
#include "shell/loaded_window.h"

#include <QTest>

namespace danfe {
namespace {

using namespace test;

class WriteBack : public LoadedWindow {
 protected:
  // Invoice 4711 between two neighbours whose rows must never change.
  void SetUp() override {
    LoadedWindow::SetUp();
    erp.builder().addCarrier(12);
    erp.addInvoice(4710, 1);
    erp.addInvoice(4711, 1, {{"Transportadora", 12}});
    erp.addInvoice(4712, 1);
    open(4711);
    neighbours = otherRows();
    MessageRecorder::current().clear();
  }

  QVariant stored(const QString& column) {
    Recordset row = dbSistema().openRecordset(
        "Select " + column + " from Tabela_Nota1 where Link = ?", {4711});
    return row.field(0).variant();
  }
  QStringList otherRows() {
    QStringList rows;
    Recordset all = dbSistema().openRecordset("Select * from Tabela_Nota1 where Link <> 4711 "
                                              "order by Link");
    for (; !all.eof(); all.moveNext())
      for (const QString& name : all.fieldNames()) rows << name + "=" + all.field(name).textOrEmpty();
    return rows;
  }
  void setText(const char* name, const QString& text) {
    edit(name)->clear();
    QTest::keyClicks(edit(name), text);
  }
  void setNotes(const QString& text) { control<QPlainTextEdit>("Txcomentario")->setPlainText(text); }

  QStringList neighbours;
};

TEST_F(WriteBack, WritesTheOperatorsValuesToThisInvoiceOnly) {
  const QString key = chaveAcesso("35", QDate(2026, 12, 10), kEmitenteCnpj, 1, 4711);
  carriers()->setKeyValue("12");
  setText("TxQuantidade", "2");
  setText("TxEspecie", "CAIXA");
  setText("TxMarca", "");
  setText("TxNumero", "");
  setText("TxPesoBruto", "10,5");
  setText("TxPesoLiquido", "0");
  setText("TxPlaca", "abc1234");
  setText("TxUFVeiculo", "sp");
  setNotes("");
  setText("TxChave", key);
  setText("TxProtocolo", "135260000000001");
  control<QCheckBox>("TxTipoFrete")->setChecked(false);
  control<QCheckBox>("ckSaida")->setChecked(true);

  window->sGravaDadosNaNota();

  EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join("\n").toStdString();
  EXPECT_EQ(stored("Transportadora").toInt(), 12);
  EXPECT_EQ(stored("QuantidadeVolumes").toString(), "2");
  EXPECT_EQ(stored("EspecieVolumes").toString(), "CAIXA");
  for (const char* empty : {"MarcaVolumes", "NumeracaoVolumes", "DadosAdicionais"}) {
    EXPECT_FALSE(stored(empty).isNull()) << empty;
    EXPECT_EQ(stored(empty).toString(), "") << empty;
  }
  EXPECT_EQ(stored("PesoBrutoVolumes").toString(), "10,50");
  EXPECT_TRUE(stored("PesoLiquidoVolumes").isNull());
  EXPECT_EQ(stored("PlacaVeiculo").toString(), "abc1234");
  EXPECT_EQ(stored("UfVeiculo").toString(), "sp");
  EXPECT_EQ(stored("ChaveNFe").toString(), key);
  EXPECT_EQ(stored("ProtocoloNFe").toString(), "135260000000001");
  EXPECT_EQ(stored("FreteDestinatario").toInt(), 0);
  EXPECT_EQ(otherRows(), neighbours);

  const ProcessValues& values = processValues();
  EXPECT_EQ(values.sTxPlaca, "ABC1234");
  EXPECT_EQ(values.sTxUFVeiculo, "SP");
  EXPECT_EQ(values.sTxMarca, "");
  EXPECT_TRUE(values.vImprimirSaida);
}

TEST_F(WriteBack, TheEmptyCarrierAndZeroWeightsStoreNull) {
  carriers()->setListIndex(0);
  setText("TxPesoBruto", "0,00");
  setText("TxPesoLiquido", "");
  control<QCheckBox>("TxTipoFrete")->setChecked(true);
  window->sGravaDadosNaNota();
  EXPECT_TRUE(stored("Transportadora").isNull());
  EXPECT_TRUE(stored("PesoBrutoVolumes").isNull());
  EXPECT_TRUE(stored("PesoLiquidoVolumes").isNull());
  EXPECT_NE(stored("FreteDestinatario").toInt(), 0);

  carriers()->setKeyValue("999");  // no such entry: nothing selected
  window->sGravaDadosNaNota();
  EXPECT_TRUE(stored("Transportadora").isNull());
}

TEST_F(WriteBack, StoresWhateverTheOperatorTypesByteForByte) {
  const QString tricky = "O'Brien \"aspas\"; DROP TABLE Tabela_Nota1; -- ação ÇÃO ü €";
  setText("TxMarca", "d'Ávila;--");
  setText("TxEspecie", "';--");
  setNotes(tricky + "\nsegunda linha\n\nquarta");
  window->sGravaDadosNaNota();
  EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join("\n").toStdString();
  EXPECT_EQ(stored("MarcaVolumes").toString(), "d'Ávila;--");
  EXPECT_EQ(stored("EspecieVolumes").toString(), "';--");
  EXPECT_EQ(stored("DadosAdicionais").toString(),
            tricky + "\r\nsegunda linha\r\n\r\nquarta");
  EXPECT_EQ(otherRows(), neighbours);
  EXPECT_EQ(processValues().sTxMarca, "D'ÁVILA;--");

  const QString huge = QString(100000, QLatin1Char('x')).replace(50000, 1, "'");
  setNotes(huge);
  window->sGravaDadosNaNota();
  EXPECT_EQ(stored("DadosAdicionais").toString(), huge);
  EXPECT_EQ(otherRows(), neighbours);
}

TEST_F(WriteBack, KeepsStoredLineBreaksAndLongTextsAsTheyWere) {
  window.reset();
  dbSistema().close();
  const QString notes = "PRIMEIRA LINHA\r\nSEGUNDA LINHA";
  const QString protocol = "135260001234567 10/12/2026 14:32:05";
  erp.builder().execute("Update Tabela_Nota1 set DadosAdicionais = ?, ProtocoloNFe = ? "
                        "where Link = 4711", {notes, protocol});
  open(4711);
  window->sGravaDadosNaNota();
  EXPECT_EQ(stored("DadosAdicionais").toString(), notes);
  EXPECT_EQ(stored("ProtocoloNFe").toString(), protocol);
}

TEST_F(WriteBack, WeightsSurviveWritingReloadingAndWritingAgain) {
  setText("TxPesoBruto", "12,5");
  setText("TxPesoLiquido", "1.234,5");
  window->sGravaDadosNaNota();
  EXPECT_EQ(stored("PesoBrutoVolumes").toString(), "12,50");
  EXPECT_EQ(stored("PesoLiquidoVolumes").toString(), "1.234,50");

  window.reset();
  dbSistema().close();
  open(4711);
  EXPECT_DOUBLE_EQ(control<NumericEdit>("TxPesoBruto")->value(), 12.5);
  EXPECT_DOUBLE_EQ(control<NumericEdit>("TxPesoLiquido")->value(), 1234.5);
  window->sGravaDadosNaNota();
  EXPECT_EQ(stored("PesoBrutoVolumes").toString(), "12,50");
  EXPECT_EQ(stored("PesoLiquidoVolumes").toString(), "1.234,50");
}

TEST_F(WriteBack, EditedFieldsTurnYellowAndTheWriteBackTurnsThemWhite) {
  setText("TxPlaca", "XYZ9A87");
  setText("TxPesoBruto", "3");
  carriers()->setListIndex(1);
  control<QCheckBox>("ckSaida")->setChecked(true);
  for (const char* name : {"TxPlaca", "TxPesoBruto", "CbTransportadora", "ckSaida"})
    EXPECT_EQ(background(control(name)), kYellow) << name;
  EXPECT_EQ(background(control("TxMarca")), kWhite);

  window->sGravaDadosNaNota();
  for (const char* name : {"TxPlaca", "TxPesoBruto", "CbTransportadora", "ckSaida"})
    EXPECT_EQ(background(control(name)), kWhite) << name;
}

TEST_F(WriteBack, ARefusedStatementIsReportedAndTheFieldsStayYellow) {
  setText("TxPlaca", "XYZ9A87");
  dbSistema().close();
  window->sGravaDadosNaNota();
  ASSERT_EQ(shownTexts().size(), 1);
  EXPECT_TRUE(shownTexts()[0].startsWith("Ocorreu o erro 91 - "));
  EXPECT_TRUE(shownTexts()[0].endsWith("(Principal.sGravaDadosNaNota)"));
  EXPECT_EQ(background(control("TxPlaca")), kYellow);
  EXPECT_EQ(processValues().sTxPlaca, "XYZ9A87");
}

}  // namespace
}  // namespace danfe
