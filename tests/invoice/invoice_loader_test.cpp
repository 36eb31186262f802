#include "diagnostics/failure.h"
#include "invoice/database.h"
#include "invoice/invoice.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::ErpFixture;
using test::MessageRecorder;

// Every load runs on the file and on the server: the same statements, the same record.
class InvoiceLoad : public ::testing::TestWithParam<Engine> {
 protected:
  ErpFixture erp{GetParam()};
  ErpBuilder& b = erp.builder();
  MessageRecorder recorder;
};

TEST_P(InvoiceLoad, LoadsHeaderLookupsRecipientCarrierItemsAndInstallments) {
  erp.addInvoice(1, 3, {{"Tipo", 2}, {"Formapgto", 2}, {"Tipo_Nota", 4}, {"Frete", 12.5}});
  b.addInstallments(1, 2);
  bool ok = false;
  const Invoice invoice = erp.load(1, &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join("|").toStdString();
  EXPECT_EQ(invoice.number, 1);
  EXPECT_EQ(invoice.printType, 4);
  EXPECT_EQ(invoice.totals.freight, Money::fromText("12.5"));
  EXPECT_EQ(invoice.issueDate, "2026-12-10");
  // Each looked-up text comes from the row of the invoice's own code.
  EXPECT_EQ(invoice.operationNature, QStringLiteral("DEVOLUÇÃO DE VENDA"));
  EXPECT_EQ(invoice.invoiceTypeDescription, QStringLiteral("DEVOLUÇÃO DE VENDA"));
  EXPECT_TRUE(invoice.isEntry);
  EXPECT_EQ(invoice.recipient.name, QStringLiteral("MARIA APARECIDA MODAS E CONFECÇÕES LTDA"));
  EXPECT_EQ(invoice.recipient.cnpj, "45723174000110");
  EXPECT_EQ(invoice.recipient.stateRegistration, "86123456");
  EXPECT_EQ(invoice.recipient.addressLine(), "AV. PRESIDENTE VARGAS, 2000/LOJA 5");
  EXPECT_EQ(invoice.carrier.code, 1);
  EXPECT_EQ(invoice.carrier.name, QStringLiteral("TRANSPORTES RÁPIDO SUL LTDA"));
  EXPECT_EQ(invoice.carrier.document, "92754738000162");
  EXPECT_EQ(invoice.carrier.vehiclePlate, "ABC1D23");
  ASSERT_EQ(invoice.items.size(), 3);
  EXPECT_EQ(invoice.itemCount, 3);
  EXPECT_EQ(invoice.serviceCount, 0);
  EXPECT_EQ(invoice.items[0].code, "P001");
  EXPECT_EQ(invoice.items[1].description, "CALCA JEANS MASCULINA TRADICIONAL");
  Money sum;
  for (const InvoiceItem& item : invoice.items) sum += item.netValue;
  EXPECT_EQ(invoice.totals.invoiceTotal, sum + Money::fromText("12.5"));
  ASSERT_EQ(invoice.installments.size(), 2);
  EXPECT_EQ(invoice.installments[0].number, "1/1");
  EXPECT_EQ(invoice.installments[1].dueDate, "2027-02-10");
  for (const InvoiceItem& item : invoice.items) EXPECT_TRUE(item.sizeColourLines.isEmpty());
}

// The header reads the invoice row even when the type, employee or payment method it names
// is missing, or when one of those tables is empty.
TEST_P(InvoiceLoad, HeaderDoesNotDependOnTheLookedUpRows) {
  erp.addInvoice(1, 1, {{"Tipo_Nota", 99}, {"Funcionario", 99}, {"Formapgto", 99}});
  b.execute("DELETE FROM Tabela_Pgto");
  const Invoice invoice = erp.load(1);
  EXPECT_EQ(invoice.number, 1);
  EXPECT_EQ(invoice.operationNature, "");
  EXPECT_EQ(invoice.items.size(), 1);
}

TEST_P(InvoiceLoad, AllNullHeaderLoadsEmptyAndReportsTheMissingRecipient) {
  b.insert("Tabela_Nota1", {{"Link", 50}});
  bool ok = false;
  const Invoice invoice = erp.load(50, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(
      recorder.texts(),
      QStringList{QStringLiteral("Erro, não foi localizado o Destinatario da Nota Fiscal n°:")});
  EXPECT_EQ(recorder.messages()[0].icon, MessageIcon::Information);
  EXPECT_EQ(invoice.number, 0);
  EXPECT_EQ(invoice.printType, 0);
  EXPECT_EQ(invoice.totals.invoiceTotal, Money());
  EXPECT_FALSE(invoice.freightByRecipient);
  EXPECT_EQ(invoice.issueDate, "");
  EXPECT_EQ(invoice.recipient.name, "");
  EXPECT_EQ(invoice.carrier.code, 0);
  EXPECT_EQ(invoice.items.size(), 0);
  EXPECT_TRUE(erp.base().logLines().isEmpty());
}

TEST_P(InvoiceLoad, MissingInvoiceIsToldAndTheLoadGoesOn) {
  bool ok = false;
  const Invoice invoice = erp.load(777, &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(recorder.messages().size(), 1);
  EXPECT_EQ(recorder.messages()[0].text, QStringLiteral("A nota não foi encontrada !\nLink: 777"));
  EXPECT_EQ(recorder.messages()[0].icon, MessageIcon::Error);
  EXPECT_EQ(invoice.printType, 0);
  EXPECT_EQ(invoice.items.size(), 0);
}

TEST(InvoiceLoadFromFile, MissingDatabaseIsToldAndNotCreated) {
  test::TempBase base;
  MessageRecorder recorder;
  const QString missing = base.file("nao-existe.db");
  Invoice invoice;
  EXPECT_FALSE(invoice.load(missing, 1, false, "Item"));
  EXPECT_EQ(recorder.texts(),
            QStringList{QStringLiteral("O Banco de Dados não foi localizado :") + missing});
  EXPECT_EQ(recorder.messages()[0].icon, MessageIcon::Information);
  EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_P(InvoiceLoad, ZeroOrNullQuantityCountsAsOne) {
  b.addInvoice(1);
  b.addItem(1, 1, "A", {{"Quantidade", 0}, {"Valor", 80}, {"Desconto", 20}});
  b.addItem(1, 2, "B", {{"Quantidade", QVariant()}, {"Valor", 30}});
  b.addItem(1, 3, "C", {{"Quantidade", 4}, {"Valor", 10}, {"Desconto", 2}});
  const Invoice invoice = erp.load(1);
  ASSERT_EQ(invoice.items.size(), 3);
  const InvoiceItem& a = invoice.items[0];
  EXPECT_EQ(a.quantity, 1);
  EXPECT_EQ(a.grossValue, Money::fromInteger(100));
  EXPECT_EQ(a.grossUnitValue, Money::fromInteger(100));
  EXPECT_EQ(invoice.items[1].quantity, 1);
  EXPECT_EQ(invoice.items[1].grossUnitValue, Money::fromInteger(30));
  const InvoiceItem& c = invoice.items[2];
  EXPECT_EQ(c.grossUnitValue, Money::fromInteger(3));
}

TEST_P(InvoiceLoad, NcmIsCleanedToEightDigits) {
  const struct {
    const char* code;
    QVariant ncm;
    const char* expected;
  } cases[] = {{"A", "6109", "00006109"},
               {"B", "610910001", "61091000"},
               {"C", "6109.10-00", "61091000"},
               {"D", QVariant(), ""},
               {"E", "NCM", ""},
               {"F", 1234567, "01234567"}};
  b.addInvoice(1);
  int16_t item = 0;
  for (const auto& c : cases) {
    b.addProduct(c.code, {{"NCM", c.ncm}});
    b.addItem(1, ++item, c.code);
  }
  const Invoice invoice = erp.load(1);
  ASSERT_EQ(invoice.items.size(), static_cast<int32_t>(std::size(cases)));
  for (int16_t i = 1; i <= invoice.items.size(); ++i)
    EXPECT_EQ(invoice.items[i - 1].ncm, cases[i - 1].expected) << cases[i - 1].code;
}

TEST_P(InvoiceLoad, CfopsListsEachCodeOnce) {
  const struct {
    QVariant header;
    QList<QVariant> items;
    const char* expected;
  } cases[] = {
      {"5102", {"5102", "6102", "5102"}, "5102, 6102"},
      {QVariant(), {"5102"}, ", 5102"},
      {"", {"5102", "6102"}, ", 5102, 6102"},
      {"5102", {"510", QVariant(), "5405"}, "5102, 5405"},  // a piece of a listed code is there
  };
  int32_t link = 0;
  for (const auto& c : cases) {
    b.addInvoice(++link, {{"Cfop", c.header}});
    int16_t item = 0;
    for (const QVariant& cfop : c.items) b.addItem(link, ++item, "A", {{"Cfop", cfop}});
    EXPECT_EQ(erp.load(link).cfops, c.expected) << "link " << link;
  }
}

TEST_P(InvoiceLoad, PlateKeepsLettersAndDigitsInCapitalsUpToEight) {
  b.addInvoice(1, {{"PlacaVeiculo", "abc-1d23 xyz"}});
  b.addInvoice(2, {{"PlacaVeiculo", QVariant()}});
  EXPECT_EQ(erp.load(1).carrier.vehiclePlate, "ABC1D23X");
  EXPECT_EQ(erp.load(2).carrier.vehiclePlate, "");
}

// Once one item carries its own colour and size, every later item gets a line of its own
// and the separate breakdown rows are not read.
TEST_P(InvoiceLoad, ItemWithOwnBreakdownGivesEveryLaterItemOne) {
  b.addProduct("G1", {{"Grade", 1}});
  b.addInvoice(1);
  b.addItem(1, 1, "X");
  b.addItem(1, 2, "G1", {{"Cor", "01"}, {"Tamanho", "M"}, {"Quantidade", 3}});
  b.addItem(1, 3, "X");
  b.addBreakdownRow(1, "X", {{"Cor", "02"}, {"Tamanho", "P"}});
  const Invoice invoice = erp.load(1);
  ASSERT_EQ(invoice.items.size(), 3);
  EXPECT_EQ(invoice.items[0].sizeColourLines.size(), 0);
  ASSERT_EQ(invoice.items[1].sizeColourLines.size(), 1);
  const SizeColourLine& own = invoice.items[1].sizeColourLines[0];
  EXPECT_EQ(own.colour, "01");
  EXPECT_EQ(own.colourName, "AZUL MARINHO");
  EXPECT_EQ(own.size, "M");
  EXPECT_EQ(own.quantity, 3);
  ASSERT_EQ(invoice.items[2].sizeColourLines.size(), 1);
  EXPECT_EQ(invoice.items[2].sizeColourLines[0].colour, "");
  EXPECT_EQ(invoice.items[2].sizeColourLines[0].size, "");
}

TEST_P(InvoiceLoad, OwnBreakdownNeedsItsProductFlagAndFilledTexts) {
  const struct {
    const char* product;
    ErpBuilder::Columns flags;
    ErpBuilder::Columns row;
    bool own;
  } cases[] = {
      {"G", {{"Grade", 1}}, {{"Cor", "01"}, {"Tamanho", " "}}, false},
      {"G", {{"Grade", 1}}, {{"Cor", "01"}, {"Tamanho", "P"}}, true},
      {"T", {{"Tapetes", 1}}, {{"Cor", "01"}, {"Tamanho", "2"}}, false},
      {"T", {{"Tapetes", 1}}, {{"Cor", "01"}, {"Tamanho", "2"}, {"Extensao", "3"}}, true},
      {"S", {{"Serie", 1}}, {{"Numero_serie", "SN1"}}, true},
      {"Q", {{"Pede_Serie", 1}}, {{"Numero_serie", "SN1"}}, true},
      {"N", {}, {{"Cor", "01"}, {"Tamanho", "P"}, {"Numero_serie", "SN1"}}, false},
  };
  int32_t link = 0;
  for (const auto& c : cases) {
    const QString product = QStringLiteral("%1%2").arg(c.product).arg(++link);
    b.addProduct(product, c.flags);
    b.addInvoice(link);
    b.addItem(link, 1, product, c.row);
    const Invoice invoice = erp.load(link);
    EXPECT_EQ(invoice.items[0].sizeColourLines.size(), c.own ? 1 : 0) << "case " << link;
  }
}

TEST_P(InvoiceLoad, BreakdownRowsGoToTheFirstItemOfTheirCode) {
  b.addInvoice(1);
  b.addItem(1, 1, "P1");
  b.addItem(1, 2, "P1");
  b.addItem(1, 3, "P2");
  b.addBreakdownRow(1, "P1", {{"Cor", "03"}, {"Tamanho", "G"}, {"Quantidade", 2}, {"Item", 1}});
  b.addBreakdownRow(1, "P1", {{"Cor", "04"}, {"Tamanho", "P"}, {"Item", 2}});
  b.addBreakdownRow(1, "ZZ", {{"Cor", "04"}, {"Tamanho", "P"}});
  b.addBreakdownRow(1, "P1", {{"Cor", "04"}, {"Situacao", 1}});  // cancelled line
  const Invoice invoice = erp.load(1);
  ASSERT_EQ(invoice.items.size(), 3);
  const QList<SizeColourLine>& lines = invoice.items[0].sizeColourLines;
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].colourName, "PRETO");
  EXPECT_EQ(lines[0].quantity, 2);
  EXPECT_EQ(lines[1].colour, "04");
  EXPECT_EQ(invoice.items[1].sizeColourLines.size(), 0);
  EXPECT_EQ(invoice.items[2].sizeColourLines.size(), 0);
}

TEST_P(InvoiceLoad, InstallmentsOnlyForInvoicesOfKindTwo) {
  erp.addInvoice(1, 1, {{"Tipo", 1}});
  erp.addInvoice(2, 1, {{"Tipo", 2}});
  b.addInstallments(1, 3);
  b.insert("Tabela_Fluxo", {{"Link", 2},
                            {"Duplicata", "B"},
                            {"Vencimento", "2027-03-01"},
                            {"Prazo", 10},
                            {"Dinheiro", QVariant()}});
  b.insert("Tabela_Fluxo", {{"Link", 2},
                            {"Duplicata", "A"},
                            {"Vencimento", "2027-01-01"},
                            {"Prazo", 20},
                            {"Cheque", 5}});
  EXPECT_EQ(erp.load(1).installments.size(), 0);
  const Invoice invoice = erp.load(2);
  ASSERT_EQ(invoice.installments.size(), 2);
  EXPECT_EQ(invoice.installments[0].number, "A");
  EXPECT_EQ(invoice.installments[0].onCredit, 20);
  EXPECT_EQ(invoice.installments[0].cheque, 5);
  EXPECT_EQ(invoice.installments[1].cash, 0);
}

TEST_P(InvoiceLoad, JoinedInvoicesAreListedByNumber) {
  erp.addInvoice(9, 1);
  b.addInvoice(902);
  b.addInvoice(901);
  b.joinInvoices(9, 902);
  b.joinInvoices(9, 901);
  EXPECT_EQ(erp.load(9).joinedInvoiceNumbers, "901, 902");
  erp.addInvoice(10, 1);
  EXPECT_EQ(erp.load(10).joinedInvoiceNumbers, "");
}

// The permission is read through the connection the invoice is read through.
TEST_P(InvoiceLoad, DiscountsNeedThePermission) {
  b.execute("DELETE FROM Tabela_Habilita");
  erp.addInvoice(1, 1, {{"Desconto", 7}});
  b.execute("UPDATE Tabela_Nota2 SET Desconto = 3 WHERE Link = 1");
  Database connection;
  erp.open(connection);
  const auto load = [&] {
    Invoice invoice;
    EXPECT_TRUE(invoice.load(connection, 1, false, "Item"));
    return invoice;
  };

  // The missing permission is created enabled.
  const Invoice granted = load();
  EXPECT_EQ(granted.totals.discount, Money::fromInteger(7));
  EXPECT_EQ(granted.items[0].discount, Money::fromInteger(3));
  Recordset row = connection.openRecordset(
      "SELECT Habilitado FROM Tabela_Habilita WHERE Codigo = 9105 AND Funcionario = 0");
  ASSERT_FALSE(row.eof());
  EXPECT_TRUE(row.field(0).toBool());
  row.close();

  // A stored refusal is respected.
  connection.execute("UPDATE Tabela_Habilita SET Habilitado = 0");
  const Invoice refused = load();
  EXPECT_EQ(refused.totals.discount, Money());
  EXPECT_EQ(refused.items[0].discount, Money());
  EXPECT_TRUE(recorder.texts().isEmpty());
}

TEST_P(InvoiceLoad, ReadOnlyConnectionAnswersTheMissingPermissionWithoutWriting) {
  b.execute("DELETE FROM Tabela_Habilita");
  erp.addInvoice(1, 1, {{"Desconto", 7}});
  bool ok = false;
  EXPECT_EQ(erp.load(1, &ok).totals.discount, Money::fromInteger(7));
  EXPECT_TRUE(ok);
  EXPECT_TRUE(recorder.texts().isEmpty());
  Database connection;
  erp.open(connection);
  EXPECT_EQ(connection.openRecordset("SELECT count(*) FROM Tabela_Habilita").field(0).toInt32(), 0);
}

TEST_P(InvoiceLoad, MissingTableEndsTheLoadThroughTheErrorPath) {
  erp.addInvoice(1, 2, {{"Tipo", 2}});
  b.execute("DROP TABLE Tabela_Fluxo");
  bool ok = true;
  const Invoice invoice = erp.load(1, &ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(recorder.texts().size(), 1);
  EXPECT_TRUE(recorder.texts()[0].startsWith("Ocorreu o erro 3078 - "))
      << recorder.texts()[0].toStdString();
  EXPECT_TRUE(recorder.texts()[0].contains("Tabela_Fluxo", Qt::CaseInsensitive));
  const QStringList log = erp.base().logLines();
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains("ClassNota.Caregar_Nota"));
  EXPECT_TRUE(recorder.texts()[0].contains("(ClassNota.Caregar_Nota)"));
  // What was read before the failure stays.
  EXPECT_EQ(invoice.number, 1);
  EXPECT_EQ(invoice.items.size(), 2);
}

TEST_P(InvoiceLoad, MissingHeaderColumnIsAFailure) {
  b.addInvoice(1);
  b.execute("ALTER TABLE Tabela_Nota1 DROP COLUMN ErroNFe");
  bool ok = true;
  const Invoice invoice = erp.load(1, &ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(recorder.texts().size(), 1);
  EXPECT_TRUE(recorder.texts()[0].startsWith("Ocorreu o erro 3265 - "));
  EXPECT_EQ(invoice.number, 1);  // read before the missing column
}

// No statement per item: a long invoice costs the same statements as a short one.
TEST_P(InvoiceLoad, StatementsDoNotGrowWithTheItems) {
  erp.addInvoice(1, 1, {{"Tipo", 2}});
  erp.addInvoice(2, 60, {{"Tipo", 2}});
  b.addBreakdownRow(2, "P001", {{"Cor", "01"}, {"Tamanho", "M"}});
  const auto statementsOf = [&](int32_t link) {
    const int64_t before = statementsRun();
    erp.load(link);
    return statementsRun() - before;
  };
  EXPECT_EQ(statementsOf(2), statementsOf(1));
  EXPECT_EQ(erp.load(2).items.size(), 60);
}

DANFE_INSTANTIATE_FOR_ENGINES(InvoiceLoad);

}  // namespace
}  // namespace danfe
