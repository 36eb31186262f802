#include "invoice/database.h"
#include "invoice/emitter.h"
#include "invoice/invoice.h"
#include "invoice/municipalities.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::ErpFixture;
using test::MessageRecorder;

class RecipientLookup : public ::testing::Test {
 protected:
  ErpFixture erp;
  ErpBuilder& b = erp.builder();
  MessageRecorder recorder;
};

TEST_F(RecipientLookup, CpfTypedIntoTheCnpjColumnIsShownAsCpf) {
  b.addCustomer(5, {{"CNPJ", "123.456.789-09"}, {"Cic", QVariant()}});
  b.addCustomer(6, {{"CNPJ", "123.456.789-09"}, {"Cic", "987.654.321-00"}});
  b.addInvoice(1, {{"Cliente", 5}});
  b.addInvoice(2, {{"Cliente", 6}});
  const Invoice cpf = erp.load(1);
  EXPECT_EQ(cpf.recipient.cpf, "12345678909");
  EXPECT_EQ(cpf.recipient.cnpj, "");
  const Invoice both = erp.load(2);
  EXPECT_EQ(both.recipient.cpf, "98765432100");
  EXPECT_EQ(both.recipient.cnpj, "12345678909");
}

TEST_F(RecipientLookup, AnAlphanumericCnpjKeepsItsLettersAndOtherTextsOnlyTheirDigits) {
  const struct {
    QVariant cnpj;
    const char* expected;
  } cases[] = {
      {"XT.9CD.VWJ/0001-72", "XT9CDVWJ000172"}, {"xt9cdvwj000172", "XT9CDVWJ000172"},
      {"45.723.174/0001-10", "45723174000110"}, {"CNPJ 45.723.174/0001-10", "45723174000110"},
      {"XT.9CD.VWJ/0001-7A", "900017"},         {QVariant(), ""},
  };
  int32_t code = 30;
  for (const auto& c : cases) {
    b.addCustomer(++code, {{"CNPJ", c.cnpj}, {"Cic", QVariant()}});
    b.addCarrier(code, {{"CNPJ", c.cnpj}});
    b.addInvoice(code, {{"Cliente", code}, {"Transportadora", code}});
    const Invoice invoice = erp.load(code);
    EXPECT_EQ(invoice.recipient.cnpj, c.expected) << c.cnpj.toString().toStdString();
    EXPECT_EQ(invoice.carrier.document, c.expected) << c.cnpj.toString().toStdString();
  }
}

TEST_F(RecipientLookup, StateRegistrationKeepsDigitsAndIsPaddedInRs) {
  const struct {
    const char* uf;
    QVariant ie;
    const char* expected;
  } cases[] = {
      {"RS", "123456789", "0123456789"},
      {" rs ", "12.345.678-9", "0123456789"},
      {"RS", "1", "1"},
      {"RS", "1234567890", "1234567890"},
      {"SP", "123456789", "123456789"},
      {"RS", "ISENTO", ""},
      {"RS", QVariant(), ""},
  };
  int32_t code = 10;
  for (const auto& c : cases) {
    b.addCustomer(++code, {{"Uf", c.uf}, {"Ie", c.ie}});
    b.addCarrier(code, {{"UF", c.uf}, {"IE", c.ie}});
    b.addInvoice(code, {{"Cliente", code}, {"Transportadora", code}});
    const Invoice invoice = erp.load(code);
    EXPECT_EQ(invoice.recipient.stateRegistration, c.expected)
        << c.uf << " " << c.ie.toString().toStdString();
    EXPECT_EQ(invoice.carrier.stateRegistration, c.expected)
        << c.uf << " " << c.ie.toString().toStdString();
  }
}

TEST_F(RecipientLookup, ComesFromTheBusinessUnitForKindTwenty) {
  b.addInvoice(1, {{"Tipo", 20}, {"Cliente", 2}});
  const Invoice invoice = erp.load(1);
  EXPECT_EQ(invoice.recipient.name, "EXEMPLO TECIDOS FILIAL CAMPINAS LTDA");
  EXPECT_EQ(invoice.recipient.cnpj, "11222333000262");
  EXPECT_EQ(invoice.recipient.cpf, "");
  EXPECT_EQ(invoice.recipient.phone, "(11) 3333-4444");
}

TEST_F(RecipientLookup, ComesFromTheSupplierWithoutCustomer) {
  b.addInvoice(1, {{"Cliente", QVariant()}, {"Fornecedor", 1}});
  // A Null kind does not make a customer invoice either.
  b.addInvoice(2, {{"Tipo", QVariant()}, {"Cliente", 1}, {"Fornecedor", 1}});
  for (int32_t link : {1, 2}) {
    const Invoice invoice = erp.load(link);
    EXPECT_EQ(invoice.recipient.name, QStringLiteral("FIAÇÃO NORDESTE S/A"));
    EXPECT_EQ(invoice.recipient.stateRegistration, "032145678");
    EXPECT_EQ(invoice.recipient.cpf, "");
  }
  EXPECT_TRUE(recorder.texts().isEmpty());
}

TEST_F(RecipientLookup, MissingRecipientIsToldWithTheInvoiceNumber) {
  b.addInvoice(1, {{"Cliente", QVariant()}, {"Numero", 4711}});
  b.addInvoice(2, {{"Cliente", 999}});  // a code without row: quietly empty
  const Invoice invoice = erp.load(1);
  EXPECT_EQ(recorder.texts(),
            QStringList{
                QStringLiteral("Erro, não foi localizado o Destinatario da Nota Fiscal n°:4711")});
  EXPECT_EQ(invoice.recipient.name, "");
  recorder.clear();
  EXPECT_EQ(erp.load(2).recipient.name, "");
  EXPECT_TRUE(recorder.texts().isEmpty());
}

TEST_F(RecipientLookup, CarrierNullZeroOrCustomersUsual) {
  b.addInvoice(1, {{"Transportadora", QVariant()}});
  b.addInvoice(2, {{"Transportadora", 0}});
  b.addInvoice(3, {{"Transportadora", 2}});
  EXPECT_EQ(erp.load(1).carrier.code, 0);
  EXPECT_EQ(erp.load(1).carrier.name, "");
  EXPECT_EQ(erp.load(2).carrier.code, 0);
  const Invoice chosen = erp.load(3);
  EXPECT_EQ(chosen.carrier.code, 2);
  EXPECT_EQ(chosen.carrier.addressLine(), "ROD. ANCHIETA, KM 14");
  EXPECT_EQ(chosen.carrier.municipality, QStringLiteral("SÃO BERNARDO DO CAMPO"));

  // Only when asked does a Null carrier fall back to the customer's usual one.
  Invoice usual;
  usual.load(erp.path(), 1, true, "Item");
  EXPECT_EQ(usual.carrier.code, 1);
  EXPECT_TRUE(recorder.texts().isEmpty());
}

// ---- Emitter and municipality codes

class EmitterLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder = QDir::currentPath();
    QDir::setCurrent(erp.base().path());
  }
  void TearDown() override { QDir::setCurrent(previousFolder); }
  // Writes Ceps.mdb in the working folder with a few municipalities.
  void writeMunicipalityFile() {
    ErpBuilder municipalityFile(erp.base().file("Ceps.mdb"), ErpBuilder::Schema::MunicipalityFile);
    const char* rows[][5] = {
        {"SP", "35", "50308", "SÃO PAULO", "SAO PAULO"},
        {"SP", "35", "43402", "RIBEIRAO PRETO", "RIBEIRAO PRETO"},
        {"SP", "35", "02606", "APARECIDA D'OESTE", "APARECIDA D'OESTE"},
        {"RS", "43", "14902", "PORTO ALEGRE", "PORTO ALEGRE"},
    };
    for (const auto& l : rows)
      municipalityFile.insert("Tabela_Municipios_IBGE", {{"UF", l[0]},
                                                         {"Cod_Uf", l[1]},
                                                         {"Cod_Municipio", l[2]},
                                                         {"NomeMunicipio", l[3]},
                                                         {"NomeSemAcento", l[4]}});
  }
  QString code(QString uf, QString city, QString country = {}) {
    return ibgeMunicipalityCode(noErp, uf, city, country);
  }

  ErpFixture erp;
  MessageRecorder recorder;
  QString previousFolder;
  Database noErp;  // closed: the file is the only place to look
};

TEST_F(EmitterLookup, ReadsTheConfiguredBusinessUnit) {
  const Emitter emitter = erp.emitter();
  EXPECT_EQ(emitter.legalName(), "COMERCIAL EXEMPLO DE TECIDOS LTDA");
  EXPECT_EQ(emitter.tradeName(), "EXEMPLO TECIDOS");
  EXPECT_EQ(emitter.cnpj(), kEmitterCnpj);
  EXPECT_EQ(emitter.stateRegistration(), "110.042.490.114");
  EXPECT_EQ(emitter.municipalRegistration(), "1.234.567-8");
  EXPECT_EQ(emitter.complement(), "SALA 2");
  EXPECT_EQ(emitter.municipalityCode(), "3550308");
  EXPECT_EQ(emitter.phone(), "(11) 3333-4444");
  EXPECT_TRUE(recorder.texts().isEmpty());
}

TEST_F(EmitterLookup, NullColumnsKeepWhatAnEarlierRunRead) {
  Emitter emitter = erp.emitter();
  erp.builder().execute(
      "UPDATE Tabela_Unidade_Negocio SET IE = NULL, Telefones = NULL, "
      "Codigo_Cidade = NULL, Bairro = 'NOVO' WHERE Codigo = 1");
  Database connection;
  erp.open(connection);
  emitter.loadFromDatabase(connection);
  EXPECT_EQ(emitter.stateRegistration(), "110.042.490.114");
  EXPECT_EQ(emitter.phone(), "(11) 3333-4444");
  EXPECT_EQ(emitter.municipalityCode(), "3550308");
  EXPECT_EQ(emitter.district(), "NOVO");
}

TEST_F(EmitterLookup, BlankCityCodeIsLookedUpByStateAndAccentFreeName) {
  writeMunicipalityFile();
  erp.builder().execute(
      "UPDATE Tabela_Unidade_Negocio SET Codigo_Cidade = ' ', UF = ' sp', "
      "Cidade = 'São Paulo' WHERE Codigo = 1");
  const Emitter emitter = erp.emitter();
  EXPECT_EQ(emitter.municipalityCode(), "3550308");
  EXPECT_EQ(emitter.state(), "SP");
  EXPECT_EQ(emitter.municipality(), QStringLiteral("SÃO PAULO"));
}

TEST_F(EmitterLookup, ReportsWhenTheConnectionIsNotOpen) {
  Emitter emitter;
  emitter.loadFromDatabase(noErp);
  ASSERT_EQ(recorder.texts().size(), 1);
  EXPECT_TRUE(recorder.texts()[0].startsWith("Ocorreu o erro 91 - "));
  EXPECT_TRUE(recorder.texts()[0].contains("(ClassGetDadosCliente.Sub_Get_Dados_Cliente)"));
  EXPECT_EQ(emitter.legalName(), "");
}

TEST_F(EmitterLookup, MunicipalityCodes) {
  writeMunicipalityFile();
  EXPECT_EQ(code("SP", QStringLiteral("São Paulo")), "3550308");
  EXPECT_EQ(code("sp ", QStringLiteral("Ribeirão Preto")), "3543402");  // stored without accents
  EXPECT_EQ(code("SP", "Aparecida d'Oeste"), "3502606");
  EXPECT_EQ(code("SP", ""), "35");
  EXPECT_EQ(code("SP", "Porto Alegre"), "");
  EXPECT_EQ(code("", "", "Brasil"), "1058");
  EXPECT_EQ(code("", "", ""), "");
  QString uf = " rs", city = " porto alegre ", country = " brasil";
  EXPECT_EQ(ibgeMunicipalityCode(noErp, uf, city, country), "4314902");
  EXPECT_EQ(uf, "RS");
  EXPECT_EQ(city, "PORTO ALEGRE");
  EXPECT_EQ(country, "BRASIL");
  EXPECT_TRUE(recorder.texts().isEmpty());
}

// On a server the municipality table may sit beside the ERP's tables: no file is looked for.
TEST(EmitterOnServer, MunicipalityCodesComeFromTheErpDatabase) {
  DANFE_SKIP_WITHOUT_SERVER();
  ErpFixture erp(Engine::Server);
  MessageRecorder recorder;
  erp.builder().execute(
      "CREATE TABLE Tabela_Municipios_IBGE (UF text, Cod_Uf text, "
      "Cod_Municipio text, NomeMunicipio text, NomeSemAcento text)");
  erp.builder().insert("Tabela_Municipios_IBGE", {{"UF", "SP"},
                                                  {"Cod_Uf", "35"},
                                                  {"Cod_Municipio", "50308"},
                                                  {"NomeMunicipio", QStringLiteral("SÃO PAULO")},
                                                  {"NomeSemAcento", "SAO PAULO"}});
  Database connection;
  erp.open(connection);
  QString uf = "SP", city = QStringLiteral("São Paulo"), country, stateOnly = "SP", noCity;
  EXPECT_EQ(ibgeMunicipalityCode(connection, uf, city, country), "3550308");
  EXPECT_EQ(ibgeMunicipalityCode(connection, stateOnly, noCity, country), "35");
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join("|").toStdString();
}

TEST_F(EmitterLookup, MissingOrEmptyMunicipalityFileGivesNoCodeSilently) {
  EXPECT_EQ(code("SP", "São Paulo"), "");
  ErpBuilder(erp.base().file("Ceps.mdb")).close();  // a database without the table
  EXPECT_EQ(code("SP", "São Paulo"), "");
  EXPECT_TRUE(recorder.texts().isEmpty());
}

TEST_F(EmitterLookup, MunicipalityFileThatIsNotADatabaseIsReported) {
  QFile file(erp.base().file("Ceps.mdb"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(4096, 'x'));
  file.close();
  EXPECT_EQ(code("SP", "São Paulo"), "");
  ASSERT_EQ(recorder.texts().size(), 1);
  EXPECT_TRUE(recorder.texts()[0].startsWith("Ocorreu o erro 3343 - "));
  EXPECT_TRUE(recorder.texts()[0].contains("(Rotinas_DANFe.Func_Get_Codigo_IBGE)"));
}

}  // namespace
}  // namespace danfe
