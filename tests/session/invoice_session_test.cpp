#include "demodata/erp_builder.h"
#include "diagnostics/failure.h"
#include "diagnostics/program_version.h"
#include "session/invoice_session.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace danfe {
namespace {

using test::ErpFixture;
using test::MessageRecorder;

QString keyFor(int32_t number) {
  return accessKeyFor("35", QDate(2026, 12, 10), kEmitterCnpj, 1, number);
}

class Session : public ::testing::Test {
 protected:
  void SetUp() override { MessageRecorder::current().clear(); }

  // A new session on the invoice `link`, loaded: what the load came to.
  InvoiceSession::Load load(int32_t link,
                            InvoiceSession::Access access = InvoiceSession::Access::ReadWrite) {
    session_ = std::make_unique<InvoiceSession>(
        PrintRequest{.source = erp.path(), .link = link, .erpVersion = "5.20.001", .options = {}},
        access);
    return session_->load();
  }
  static QStringList shown() { return MessageRecorder::current().texts(); }
  QVariant stored(const char* column, int32_t link) {
    Recordset row = session_->database().openRecordset(
        QStringLiteral("Select %1 from Tabela_Nota1 where Link = ?").arg(column), {link});
    return row.field(0).variant();
  }

  ErpFixture erp;
  std::unique_ptr<InvoiceSession> session_;
};

// Each refusal is said once, in the words the operators know; a session that could not load
// its invoice keeps no connection.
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
    EXPECT_EQ(session_->database().isOpen(), c.outcome == InvoiceSession::Load::Loaded);
  }
  ASSERT_EQ(load(1234), InvoiceSession::Load::Loaded);
  EXPECT_EQ(session_->invoice().number, 1234);
}

TEST_F(Session, AMissingDatabaseFailsTheLoad) {
  const QString missing = erp.base().file("nenhum.db");
  InvoiceSession missingSession({.source = missing, .link = 1, .erpVersion = {}, .options = {}},
                                InvoiceSession::Access::ReadOnly);
  EXPECT_EQ(missingSession.load(), InvoiceSession::Load::Failed);
  EXPECT_EQ(shown(), QStringList{"O Banco de Dados não foi localizado :" + missing});
  EXPECT_FALSE(QFileInfo::exists(missing));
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
    EXPECT_EQ(session_->storedKeyAccepted(), c.accepted);
    EXPECT_EQ(shown(), c.shown);
  }
}

// What the document prints beside the stored data, in capitals, with the request's versions.
TEST_F(Session, TheInputsCarryTheKeptEntriesAndTheVersions) {
  erp.addInvoice(1234, 1,
                 {{"PlacaVeiculo", "abc1d23"},
                  {"UfVeiculo", "rs"},
                  {"MarcaVolumes", "ção"},
                  {"NumeracaoVolumes", "1 a 3"}});
  ASSERT_EQ(load(1234, InvoiceSession::Access::ReadOnly), InvoiceSession::Load::Loaded);
  session_->keepEntries(storedEntries(session_->invoice(), true));
  const DanfeInputs inputs = session_->danfeInputs(Orientation::Landscape);
  const OperatorEntries& kept = inputs.entries;
  EXPECT_EQ(kept.vehiclePlate, "ABC1D23");
  EXPECT_EQ(kept.vehicleState, "RS");
  EXPECT_EQ(kept.volumeMarks, "ÇÃO");
  EXPECT_EQ(kept.volumeNumbering, "1 A 3");
  EXPECT_TRUE(kept.printExitTime);
  EXPECT_EQ(inputs.erpVersion, "5.20.001");
  EXPECT_EQ(inputs.programVersion, programVersion());
  EXPECT_EQ(inputs.orientation, Orientation::Landscape);
  EXPECT_EQ(inputs.emitter.cnpj(), erp.emitter().cnpj());
  EXPECT_FALSE(inputs.emitter.cnpj().isEmpty());
}

// Only the changed value is written; a write that fails writes nothing, and the entries the
// operator confirmed stay for the document all the same.
TEST_F(Session, WritesBackTheChangedValueAndKeepsTheEntriesWhenTheWriteFails) {
  erp.addInvoice(1234, 1, {{"PlacaVeiculo", "ABC1D23"}, {"EspecieVolumes", "CAIXA"}});
  ASSERT_EQ(load(1234), InvoiceSession::Load::Loaded);
  session_->startWriteBack();
  OperatorValues shownValues;
  shownValues[operatorColumnIndex("PlacaVeiculo")] = "ABC1D23";
  shownValues[operatorColumnIndex("EspecieVolumes")] = "CAIXA";
  session_->setShown(shownValues);
  OperatorValues edited = shownValues;
  edited[operatorColumnIndex("PlacaVeiculo")] = "XYZ9A87";
  erp.builder().execute("Update Tabela_Nota1 set EspecieVolumes = 'PALETE' where Link = 1234");

  session_->writeBack(confirmedEntries("xyz9a87", "", "", "", false), edited);
  EXPECT_EQ(stored("PlacaVeiculo", 1234).toString(), "XYZ9A87");
  EXPECT_EQ(stored("EspecieVolumes", 1234).toString(), "PALETE") << "not the operator's change";

  edited[operatorColumnIndex("PlacaVeiculo")] = "QWE1R23";
  erp.builder().execute("Delete from Tabela_Nota1 where Link = 1234");
  EXPECT_THROW(session_->writeBack(confirmedEntries("qwe1r23", "", "", "", false), edited),
               Failure);
  EXPECT_EQ(session_->operatorEntries().vehiclePlate, "QWE1R23");
  EXPECT_TRUE(shown().isEmpty()) << "the caller's error path reports it";
}

TEST_F(Session, RaisesThePrintStatusToSevenOnly) {
  erp.addInvoice(1, 1, {{"StatusNFe", 3}});
  erp.addInvoice(2, 1, {{"StatusNFe", 9}});
  erp.addInvoice(3, 1, {{"StatusNFe", QVariant()}});
  const std::pair<int32_t, int> cases[] = {{1, 7}, {2, 9}, {3, 7}};
  for (const auto& [link, expected] : cases) {
    ASSERT_EQ(load(link), InvoiceSession::Load::Loaded);
    session_->raisePrintStatus();
    EXPECT_EQ(stored("StatusNFe", link).toInt(), expected) << "link " << link;
  }
}

// danfe-pdf prints the invoice it checked: the inputs are made of the loaded record, whatever
// the ERP stored since.  A print from the window loads again and checks again.
TEST_F(Session, PrintsTheCheckedInvoiceAndChecksAReloadAgain) {
  erp.addInvoice(1234, 1, {{"PlacaVeiculo", "ABC1D23"}});
  erp.addInvoice(1235, 1);
  ASSERT_EQ(load(1234), InvoiceSession::Load::Loaded);
  ASSERT_TRUE(session_->storedKeyAccepted());
  erp.builder().execute(
      "Update Tabela_Nota1 set PlacaVeiculo = 'XYZ9A87', ChaveNFe = ? where Link = 1234",
      {keyFor(1235)});

  const DanfeInputs checked = session_->danfeInputs(Orientation::Portrait);
  EXPECT_EQ(checked.invoice.accessKey, keyFor(1234));
  EXPECT_EQ(checked.invoice.carrier.vehiclePlate, "ABC1D23");
  EXPECT_TRUE(shown().isEmpty());

  EXPECT_FALSE(session_->reloadForPrint(Orientation::Portrait).has_value());
  EXPECT_EQ(shown(), QStringList{"A chave da NFe não pertence a esta nota."});

  erp.builder().execute("Update Tabela_Nota1 set ChaveNFe = ? where Link = 1234", {keyFor(1234)});
  const std::optional<DanfeInputs> reloaded = session_->reloadForPrint(Orientation::Portrait);
  ASSERT_TRUE(reloaded.has_value());
  EXPECT_EQ(reloaded->invoice.carrier.vehiclePlate, "XYZ9A87");
}

}  // namespace
}  // namespace danfe
