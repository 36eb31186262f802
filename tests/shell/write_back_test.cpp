#include "demodata/erp_builder.h"
#include "diagnostics/failure.h"
#include "loaded_window.h"
#include "shell/preview_command.h"
#include "shell/print_command.h"
#include "support/modal_answer.h"
#include "windows/printer_dialog.h"
#include "windows/printers.h"

#include <QListWidget>
#include <QPrinterInfo>
#include <QTest>

#include <chrono>
#include <future>
#include <thread>
#include <tuple>

namespace danfe {
namespace {

using namespace test;

// The write-back on the file and on the server alike.
class WriteBackFixture : public LoadedWindow {
 protected:
  explicit WriteBackFixture(Engine engine) : LoadedWindow(engine) {}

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
    Recordset row = windowDatabase().openRecordset(
        "Select " + column + " from Tabela_Nota1 where Link = ?", {4711});
    return row.field(0).variant();
  }
  // Every column of the invoice rows that meet `condition`, as "name=value".
  static QStringList invoiceRows(Database& database, const QString& condition) {
    QStringList rows;
    Recordset all =
        database.openRecordset("Select * from Tabela_Nota1 where " + condition + " order by Link");
    for (; !all.eof(); all.moveNext())
      for (const QString& name : all.fieldNames())
        rows << name + "=" + all.field(name).textOrEmpty();
    return rows;
  }
  QStringList otherRows() { return invoiceRows(windowDatabase(), "Link <> 4711"); }
  void setText(const char* name, const QString& text) {
    edit(name)->clear();
    QTest::keyClicks(edit(name), text);
  }
  void setNotes(const QString& text) {
    control<QPlainTextEdit>("Txcomentario")->setPlainText(text);
  }
  void expectNoMessage() {
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join("\n").toStdString();
  }

  QStringList neighbours;
};

class WriteBack : public WriteBackFixture, public ::testing::WithParamInterface<Engine> {
 protected:
  WriteBack() : WriteBackFixture(GetParam()) {}
};

// Another connection takes the invoice row's write lock and keeps it, as the ERP on another
// workstation would while it saves the invoice.
void lockTheInvoiceRow(Database& other) {
  other.beginWrite();
  other.execute("Update Tabela_Nota1 set StatusNFe = StatusNFe where Link = 4711");
}

TEST_P(WriteBack, WritesTheOperatorsValuesToThisInvoiceOnly) {
  const QString key = accessKeyFor("35", QDate(2026, 12, 10), kEmitterCnpj, 1, 4711);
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

  window->writeEntriesToInvoice();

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

  const OperatorEntries& kept = window->session().operatorEntries();
  EXPECT_EQ(kept.vehiclePlate, "ABC1234");
  EXPECT_EQ(kept.vehicleState, "SP");
  EXPECT_EQ(kept.volumeMarks, "");
  EXPECT_TRUE(kept.printExitTime);
}

TEST_P(WriteBack, TheEmptyCarrierAndZeroWeightsStoreNull) {
  carriers()->setListIndex(0);
  setText("TxPesoBruto", "0,00");
  setText("TxPesoLiquido", "");
  control<QCheckBox>("TxTipoFrete")->setChecked(true);
  window->writeEntriesToInvoice();
  EXPECT_TRUE(stored("Transportadora").isNull());
  EXPECT_TRUE(stored("PesoBrutoVolumes").isNull());
  EXPECT_TRUE(stored("PesoLiquidoVolumes").isNull());
  EXPECT_NE(stored("FreteDestinatario").toInt(), 0);

  carriers()->setKeyValue("999");  // no such entry: nothing selected
  window->writeEntriesToInvoice();
  EXPECT_TRUE(stored("Transportadora").isNull());
}

TEST_P(WriteBack, StoresWhateverTheOperatorTypesByteForByte) {
  const QString tricky = "O'Brien \"aspas\"; DROP TABLE Tabela_Nota1; -- ação ÇÃO ü €";
  setText("TxMarca", "d'Ávila;--");
  setText("TxEspecie", "';--");
  setNotes(tricky + "\nsegunda linha\n\nquarta");
  window->writeEntriesToInvoice();
  EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join("\n").toStdString();
  EXPECT_EQ(stored("MarcaVolumes").toString(), "d'Ávila;--");
  EXPECT_EQ(stored("EspecieVolumes").toString(), "';--");
  EXPECT_EQ(stored("DadosAdicionais").toString(), tricky + "\r\nsegunda linha\r\n\r\nquarta");
  EXPECT_EQ(otherRows(), neighbours);
  EXPECT_EQ(window->session().operatorEntries().volumeMarks, "D'ÁVILA;--");

  const QString huge = QString(100000, QLatin1Char('x')).replace(50000, 1, "'");
  setNotes(huge);
  window->writeEntriesToInvoice();
  EXPECT_EQ(stored("DadosAdicionais").toString(), huge);
  EXPECT_EQ(otherRows(), neighbours);
}

TEST_P(WriteBack, KeepsStoredLineBreaksAndLongTextsAsTheyWere) {
  window.reset();
  const QString notes = "PRIMEIRA LINHA\r\nSEGUNDA LINHA";
  const QString protocol = "135260001234567 10/12/2026 14:32:05";
  erp.builder().execute(
      "Update Tabela_Nota1 set DadosAdicionais = ?, ProtocoloNFe = ? "
      "where Link = 4711",
      {notes, protocol});
  open(4711);
  window->writeEntriesToInvoice();
  EXPECT_EQ(stored("DadosAdicionais").toString(), notes);
  EXPECT_EQ(stored("ProtocoloNFe").toString(), protocol);
}

TEST_P(WriteBack, WeightsSurviveWritingReloadingAndWritingAgain) {
  setText("TxPesoBruto", "12,5");
  setText("TxPesoLiquido", "1.234,5");
  window->writeEntriesToInvoice();
  EXPECT_EQ(stored("PesoBrutoVolumes").toString(), "12,50");
  EXPECT_EQ(stored("PesoLiquidoVolumes").toString(), "1.234,50");

  window.reset();
  open(4711);
  EXPECT_DOUBLE_EQ(control<NumericEdit>("TxPesoBruto")->value(), 12.5);
  EXPECT_DOUBLE_EQ(control<NumericEdit>("TxPesoLiquido")->value(), 1234.5);
  window->writeEntriesToInvoice();
  EXPECT_EQ(stored("PesoBrutoVolumes").toString(), "12,50");
  EXPECT_EQ(stored("PesoLiquidoVolumes").toString(), "1.234,50");
}

TEST_P(WriteBack, EditedFieldsTurnYellowAndTheWriteBackTurnsThemWhite) {
  setText("TxPlaca", "XYZ9A87");
  setText("TxPesoBruto", "3");
  carriers()->setListIndex(1);
  control<QCheckBox>("ckSaida")->setChecked(true);
  for (const char* name : {"TxPlaca", "TxPesoBruto", "CbTransportadora", "ckSaida"})
    EXPECT_EQ(background(control(name)), kYellow) << name;
  EXPECT_EQ(background(control("TxMarca")), kWhite);

  window->writeEntriesToInvoice();
  for (const char* name : {"TxPlaca", "TxPesoBruto", "CbTransportadora", "ckSaida"})
    EXPECT_EQ(background(control(name)), kWhite) << name;
}

TEST_P(WriteBack, ARefusedStatementIsReportedAndTheFieldsStayYellow) {
  setText("TxPlaca", "XYZ9A87");
  windowDatabase().close();
  window->writeEntriesToInvoice();
  ASSERT_EQ(shownTexts().size(), 1);
  EXPECT_TRUE(shownTexts()[0].startsWith("Ocorreu o erro 91 - "));
  EXPECT_TRUE(shownTexts()[0].endsWith("(Principal.sGravaDadosNaNota)"));
  EXPECT_EQ(background(control("TxPlaca")), kYellow);
  EXPECT_EQ(window->session().operatorEntries().vehiclePlate, "XYZ9A87");
}

TEST_P(WriteBack, WritesOnlyWhatTheOperatorChangedAndKeepsWhatTheErpStoredMeanwhile) {
  const QString erpKey = accessKeyFor("35", QDate(2026, 12, 11), kEmitterCnpj, 2, 4711);
  erp.builder().execute(
      "Update Tabela_Nota1 set ChaveNFe = ?, ProtocoloNFe = ?, "
      "PesoBrutoVolumes = ?, Transportadora = 1 where Link = 4711",
      {erpKey, "135260009999999", "7.5"});
  setText("TxPlaca", "XYZ9A87");
  control<QCheckBox>("TxTipoFrete")->setChecked(false);
  EXPECT_TRUE(window->writeEntriesToInvoice());
  expectNoMessage();
  EXPECT_EQ(stored("PlacaVeiculo").toString(), "XYZ9A87");
  EXPECT_EQ(stored("FreteDestinatario").toInt(), 0);
  EXPECT_EQ(stored("ChaveNFe").toString(), erpKey);
  EXPECT_EQ(stored("ProtocoloNFe").toString(), "135260009999999");
  EXPECT_EQ(stored("PesoBrutoVolumes").toString(), "7.5");
  EXPECT_EQ(stored("Transportadora").toInt(), 1);

  // What the window wrote itself is no conflict the next time.
  setText("TxPlaca", "QWE1R23");
  control<QCheckBox>("TxTipoFrete")->setChecked(true);
  EXPECT_TRUE(window->writeEntriesToInvoice());
  expectNoMessage();
  EXPECT_EQ(stored("PlacaVeiculo").toString(), "QWE1R23");
  EXPECT_NE(stored("FreteDestinatario").toInt(), 0);
  EXPECT_EQ(stored("ChaveNFe").toString(), erpKey);
  EXPECT_EQ(otherRows(), neighbours);
}

// With no stored key the window takes one from the clipboard: that key is the operator's and
// is written, unless the ERP stored a key of its own meanwhile.
TEST_P(WriteBack, AKeyFromTheClipboardIsWrittenUnlessTheErpStoredOneMeanwhile) {
  window.reset();
  for (const bool erpStoresAKey : {false, true}) {
    SCOPED_TRACE(erpStoresAKey ? "the ERP stores a key" : "the key stays empty");
    const int32_t link = erpStoresAKey ? 4714 : 4713;
    const QString clipboardKey = accessKeyFor("35", QDate(2026, 12, 10), kEmitterCnpj, 1, link);
    const QString erpKey = accessKeyFor("35", QDate(2026, 12, 10), kEmitterCnpj, 3, link);
    erp.addInvoice(link, 1, {{"ChaveNFe", ""}});
    QApplication::clipboard()->setText(clipboardKey);
    open(link);
    ASSERT_EQ(edit("TxChave")->text(), clipboardKey);
    if (erpStoresAKey)
      erp.builder().execute("Update Tabela_Nota1 set ChaveNFe = ? where Link = ?", {erpKey, link});
    MessageRecorder::current().clear();

    EXPECT_EQ(window->writeEntriesToInvoice(), !erpStoresAKey);
    Recordset row =
        windowDatabase().openRecordset("Select ChaveNFe from Tabela_Nota1 where Link = ?", {link});
    EXPECT_EQ(row.field(0).toText(), erpStoresAKey ? erpKey : clipboardKey);
    row.close();
    if (erpStoresAKey) {
      ASSERT_EQ(shownTexts().size(), 1);
      const QString shown = shownTexts()[0];
      EXPECT_TRUE(shown.startsWith("Ocorreu o erro 3197 - ")) << shown.toStdString();
      EXPECT_TRUE(shown.contains("o campo Chave.")) << shown.toStdString();
    } else {
      expectNoMessage();
    }
    window.reset();
  }
}

// The ERP on another workstation holds the lock for a moment: the write-back waits for it.
TEST_P(WriteBack, WaitsForALockHeldForAMoment) {
  std::promise<QString> locked;
  std::thread otherWorkstation([&locked, path = erp.path()] {
    try {
      Database database;
      database.open(path);
      lockTheInvoiceRow(database);
      locked.set_value({});
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      database.commit();
    } catch (const Failure& failure) {
      locked.set_value(failure.message());
    }
  });
  const QString lockFailure = locked.get_future().get();
  setText("TxPlaca", "XYZ9A87");
  const bool written = window->writeEntriesToInvoice();
  otherWorkstation.join();
  ASSERT_EQ(lockFailure, "");
  EXPECT_TRUE(written);
  expectNoMessage();
  EXPECT_EQ(stored("PlacaVeiculo").toString(), "XYZ9A87");
}

// What another workstation does to the invoice's row between the load and the button.
struct Interference {
  const char* name;
  std::function<void(Database& other, Database& window, const QString& path)> act;
  QString messageStart;
  QString messagePart;
};

void PrintTo(const Interference& interference, std::ostream* out) { *out << interference.name; }

const Interference kInterferences[] = {
    {"LockHeldPastTheTimeout",
     [](Database& other, Database& window, const QString& path) {
       // A short wait keeps the test fast; the program waits kBusyTimeoutMs.
       window.close();
       window.open(path, {.connect = erpConnectString(), .busyTimeoutMs = 50});
       lockTheInvoiceRow(other);
     },
     "Ocorreu o erro 3218 - ", "bloqueado por outro usuário. Nada foi gravado"},
    {"RowDeleted",
     [](Database& other, Database&, const QString&) {
       other.execute("Delete from Tabela_Nota1 where Link = 4711");
     },
     "Ocorreu o erro 3167 - ", "não existe mais no banco de dados"},
    {"FieldsChangedUnderneath",
     [](Database& other, Database&, const QString&) {
       other.execute(
           "Update Tabela_Nota1 set PlacaVeiculo = 'ERP0A00', "
           "ProtocoloNFe = '135260009999999' where Link = 4711");
     },
     "Ocorreu o erro 3197 - ", "os campos Placa do Veículo, Protocolo."},
};

// Print and preview after a write-back that cannot be done: nothing is printed or shown, the
// row (status included) stays as the other workstation left it, the fields stay unsaved.
class WriteBackFailure : public WriteBackFixture,
                         public ::testing::WithParamInterface<std::tuple<Engine, Interference>> {
 protected:
  WriteBackFailure() : WriteBackFixture(std::get<0>(GetParam())) {}
  static const Interference& interference() { return std::get<1>(GetParam()); }

  void SetUp() override {
    WriteBackFixture::SetUp();
    window->setPrintCommand(&printCommand);
    window->setPreviewCommand(&previewCommand);
    // The PDF queue when a scheduler offers one, so that a print that wrongly went on would
    // come out and mark the invoice printed; otherwise a printer that is not there.
    const QString printer = QPrinterInfo::availablePrinterNames().contains("PDF") ? "PDF" : "Laser";
    previousPrinters = setPrinterListSource([printer] { return QStringList{printer}; });
    other.open(erp.path());
  }
  void TearDown() override {
    other.close();
    setPrinterListSource(previousPrinters);
    WriteBackFixture::TearDown();
  }

  QStringList rowAsTheOtherSeesIt() { return invoiceRows(other, "Link = 4711"); }

  // Presses the button with the printer dialog confirmed on the only printer; answers how many
  // preview windows were shown.
  int press(const char* button) {
    int previews = 0;
    ModalAnswer modal([&](QDialog& shown) {
      auto* dialog = dynamic_cast<PrinterDialog*>(&shown);
      if (dialog == nullptr) {
        ++previews;
        return;
      }
      dialog->listView()->setCurrentRow(0);
      dialog->printButton()->click();
    });
    control<QPushButton>(button)->click();
    return previews;
  }

  Database other;
  PrinterListSource previousPrinters;
};

TEST_P(WriteBackFailure, StopsPrintAndPreviewAndOverwritesNothing) {
  setText("TxPlaca", "XYZ9A87");
  setText("TxProtocolo", "135260000000001");
  ASSERT_TRUE(buttonsEnabled());
  interference().act(other, windowDatabase(), erp.path());
  const QStringList rowBefore = rowAsTheOtherSeesIt();

  for (const char* button : {"bt_Imprimir", "bt_Visualizar"}) {
    SCOPED_TRACE(button);
    MessageRecorder::current().clear();
    EXPECT_EQ(press(button), 0) << "a preview was shown";
    ASSERT_EQ(shownTexts().size(), 1) << shownTexts().join("\n").toStdString();
    const QString shown = shownTexts()[0];
    EXPECT_TRUE(shown.startsWith(interference().messageStart)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(interference().messagePart)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("(Principal.sGravaDadosNaNota)")) << shown.toStdString();
    EXPECT_EQ(rowAsTheOtherSeesIt(), rowBefore);
    EXPECT_EQ(background(control("TxPlaca")), kYellow);
    EXPECT_EQ(background(control("TxProtocolo")), kYellow);
  }
  EXPECT_EQ(otherRows(), neighbours);
}

DANFE_INSTANTIATE_FOR_ENGINES(WriteBack);

INSTANTIATE_TEST_SUITE_P(Interferences, WriteBackFailure,
                         ::testing::Combine(::testing::ValuesIn(test::testEngines()),
                                            ::testing::ValuesIn(kInterferences)),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param).name) + "_" +
                                  test::engineName(std::get<0>(info.param));
                         });

}  // namespace
}  // namespace danfe
