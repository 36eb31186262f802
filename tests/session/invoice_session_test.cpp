#include "demodata/erp_builder.h"
#include "diagnostics/failure.h"
#include "diagnostics/process_values.h"
#include "invoice/connections.h"
#include "session/invoice_session.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::ErpFixture;
using test::MessageRecorder;

QString keyFor(int32_t number) {
  return chaveAcesso("35", QDate(2026, 12, 10), kEmitenteCnpj, 1, number);
}

class Session : public ::testing::Test {
 protected:
  void SetUp() override { MessageRecorder::current().clear(); }
  void TearDown() override { dbSistema().close(); }

  InvoiceSession::Load load(int32_t link) { return session.load(erp.path(), link); }
  static QStringList shown() { return MessageRecorder::current().texts(); }
  QVariant stored(const char* column, int32_t link) {
    Recordset row = dbSistema().openRecordset(
        QStringLiteral("Select %1 from Tabela_Nota1 where Link = ?").arg(column), {link});
    return row.field(0).variant();
  }

  ErpFixture erp;
  InvoiceSession session{dbSistema()};
};

// Each refusal is said once, in the words the operators know.
TEST_F(Session, LoadsAnNfeAndRefusesWhatIsNotOne) {
  erp.addInvoice(1234, 1);
  erp.addInvoice(1235, 1, {{"Tipo_Impressao", 2}});
  const struct {
    const char* name;
    int32_t link;
    InvoiceSession::Load outcome;
    QStringList shown;
  } cases[] = {
      {"electronic", 1234, InvoiceSession::Load::Loaded, {}},
      {"not electronic",
       1235,
       InvoiceSession::Load::Refused,
       {"A nota número 001235 não é uma nota fiscal eletrônica."}},
      {"not found", 999, InvoiceSession::Load::Refused, {"A nota não foi encontrada !\nLink: 999"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRecorder::current().clear();
    EXPECT_EQ(load(c.link), c.outcome);
    EXPECT_EQ(shown(), c.shown);
  }
  EXPECT_EQ(load(1234), InvoiceSession::Load::Loaded);
  EXPECT_EQ(session.invoice().Numero, 1234);
}

TEST_F(Session, AMissingDatabaseFailsTheLoad) {
  const QString missing = erp.base().file("nenhum.db");
  EXPECT_EQ(session.load(missing, 1), InvoiceSession::Load::Failed);
  EXPECT_EQ(shown(), QStringList{"O Banco de Dados não foi localizado :" + missing});
}

TEST_F(Session, TheStoredKeyMustPassTheKeyCheck) {
  const QString valid = keyFor(1234);
  const QString invalid = QStringLiteral(
      "A chave da NFe da nota número 001234 não é válida: são 44 caracteres, o "
      "último o dígito verificador.");
  const struct {
    const char* name;
    QVariant key;
    bool accepted;
    QStringList shown;
  } cases[] = {
      {"valid", valid, true, {}},
      {"no key", QVariant(), false, {invalid}},
      {"43 characters", valid.left(43), false, {invalid}},
      {"wrong check digit",
       valid.left(43) + QString::number((valid.right(1).toInt() + 1) % 10),
       false,
       {invalid}},
      {"another invoice", keyFor(1235), false, {"A chave da NFe não pertence a esta nota."}},
  };
  int32_t link = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    erp.addInvoice(++link, 1, {{"Numero", 1234}, {"ChaveNFe", c.key}});
    ASSERT_EQ(load(link), InvoiceSession::Load::Loaded);
    MessageRecorder::current().clear();
    EXPECT_EQ(session.storedKeyAccepted(), c.accepted);
    EXPECT_EQ(shown(), c.shown);
  }
}

// What the document prints beside the stored data, in capitals, reaches the print run.
TEST_F(Session, KeptEntriesAreInCapitalsAndReachThePrintRun) {
  erp.addInvoice(1234, 1,
                 {{"PlacaVeiculo", "abc1d23"},
                  {"UfVeiculo", "rs"},
                  {"MarcaVolumes", "ção"},
                  {"NumeracaoVolumes", "1 a 3"}});
  ASSERT_EQ(load(1234), InvoiceSession::Load::Loaded);
  session.keepEntries(storedEntries(session.invoice(), true));
  const OperatorEntries& kept = session.operatorEntries();
  EXPECT_EQ(kept.vehiclePlate, "ABC1D23");
  EXPECT_EQ(kept.vehicleState, "RS");
  EXPECT_EQ(kept.volumeMarks, "ÇÃO");
  EXPECT_EQ(kept.volumeNumbering, "1 A 3");
  EXPECT_TRUE(kept.printExitTime);
  const ProcessValues& run = processValues();
  EXPECT_EQ(run.sTxPlaca, kept.vehiclePlate);
  EXPECT_EQ(run.sTxUFVeiculo, kept.vehicleState);
  EXPECT_EQ(run.sTxMarca, kept.volumeMarks);
  EXPECT_EQ(run.sTxNumero, kept.volumeNumbering);
  EXPECT_TRUE(run.vImprimirSaida);
}

// Only the changed value is written; a write that fails writes nothing, and the entries the
// operator confirmed stay for the document all the same.
TEST_F(Session, WritesBackTheChangedValueAndKeepsTheEntriesWhenTheWriteFails) {
  erp.addInvoice(1234, 1, {{"PlacaVeiculo", "ABC1D23"}, {"EspecieVolumes", "CAIXA"}});
  ASSERT_EQ(load(1234), InvoiceSession::Load::Loaded);
  session.startWriteBack();
  ASSERT_TRUE(dbSistema().isOpen());
  OperatorValues shownValues;
  shownValues[operatorColumnIndex("PlacaVeiculo")] = "ABC1D23";
  shownValues[operatorColumnIndex("EspecieVolumes")] = "CAIXA";
  session.setShown(shownValues);
  OperatorValues edited = shownValues;
  edited[operatorColumnIndex("PlacaVeiculo")] = "XYZ9A87";
  erp.builder().execute("Update Tabela_Nota1 set EspecieVolumes = 'PALETE' where Link = 1234");

  session.writeBack(confirmedEntries("xyz9a87", "", "", "", false), edited);
  EXPECT_EQ(stored("PlacaVeiculo", 1234).toString(), "XYZ9A87");
  EXPECT_EQ(stored("EspecieVolumes", 1234).toString(), "PALETE") << "not the operator's change";

  edited[operatorColumnIndex("PlacaVeiculo")] = "QWE1R23";
  erp.builder().execute("Delete from Tabela_Nota1 where Link = 1234");
  EXPECT_THROW(session.writeBack(confirmedEntries("qwe1r23", "", "", "", false), edited), Failure);
  EXPECT_EQ(session.operatorEntries().vehiclePlate, "QWE1R23");
  EXPECT_TRUE(shown().isEmpty()) << "the caller's error path reports it";
}

TEST_F(Session, RaisesThePrintStatusToSevenOnly) {
  erp.addInvoice(1, 1, {{"StatusNFe", 3}});
  erp.addInvoice(2, 1, {{"StatusNFe", 9}});
  erp.addInvoice(3, 1, {{"StatusNFe", QVariant()}});
  erp.openDbSistema();
  const std::pair<int32_t, int> cases[] = {{1, 7}, {2, 9}, {3, 7}};
  for (const auto& [link, expected] : cases) {
    ASSERT_EQ(load(link), InvoiceSession::Load::Loaded);
    session.raisePrintStatus();
    EXPECT_EQ(stored("StatusNFe", link).toInt(), expected) << "link " << link;
  }
}

// A print run takes the invoice as the ERP holds it at the press, with its emitter.
TEST_F(Session, ThePrintableInvoiceIsReadAgainWithItsEmitter) {
  erp.addInvoice(1234, 1, {{"PlacaVeiculo", "ABC1D23"}});
  ASSERT_EQ(load(1234), InvoiceSession::Load::Loaded);
  erp.builder().execute("Update Tabela_Nota1 set PlacaVeiculo = 'XYZ9A87' where Link = 1234");
  erp.openDbSistema();
  const std::optional<PrintableInvoice> printable = session.printable();
  ASSERT_TRUE(printable.has_value());
  EXPECT_EQ(printable->invoice.PlacaVeiculo, "XYZ9A87");
  EXPECT_EQ(session.invoice().PlacaVeiculo, "ABC1D23");
  EXPECT_FALSE(printable->emitter.CNPJ().isEmpty());
  EXPECT_EQ(printable->emitter.CNPJ(), erp.emitter().CNPJ());
}

}  // namespace
}  // namespace danfe
