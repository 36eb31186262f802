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

class Destinatario : public ::testing::Test {
 protected:
  ErpFixture erp;
  ErpBuilder& b = erp.builder();
  MessageRecorder recorder;
};

TEST_F(Destinatario, CpfTypedIntoTheCnpjColumnIsShownAsCpf) {
  b.addCustomer(5, {{"CNPJ", "123.456.789-09"}, {"Cic", QVariant()}});
  b.addCustomer(6, {{"CNPJ", "123.456.789-09"}, {"Cic", "987.654.321-00"}});
  b.addInvoice(1, {{"Cliente", 5}});
  b.addInvoice(2, {{"Cliente", 6}});
  const Invoice cpf = erp.load(1);
  EXPECT_EQ(cpf.recipient.cpf, "12345678909");
  EXPECT_EQ(cpf.recipient.cnpj, "");
  const Invoice ambos = erp.load(2);
  EXPECT_EQ(ambos.recipient.cpf, "98765432100");
  EXPECT_EQ(ambos.recipient.cnpj, "12345678909");
}

TEST_F(Destinatario, AnAlphanumericCnpjKeepsItsLettersAndOtherTextsOnlyTheirDigits) {
  const struct {
    QVariant cnpj;
    const char* esperado;
  } cases[] = {
      {"XT.9CD.VWJ/0001-72", "XT9CDVWJ000172"}, {"xt9cdvwj000172", "XT9CDVWJ000172"},
      {"45.723.174/0001-10", "45723174000110"}, {"CNPJ 45.723.174/0001-10", "45723174000110"},
      {"XT.9CD.VWJ/0001-7A", "900017"},         {QVariant(), ""},
  };
  int32_t codigo = 30;
  for (const auto& c : cases) {
    b.addCustomer(++codigo, {{"CNPJ", c.cnpj}, {"Cic", QVariant()}});
    b.addCarrier(codigo, {{"CNPJ", c.cnpj}});
    b.addInvoice(codigo, {{"Cliente", codigo}, {"Transportadora", codigo}});
    const Invoice nota = erp.load(codigo);
    EXPECT_EQ(nota.recipient.cnpj, c.esperado) << c.cnpj.toString().toStdString();
    EXPECT_EQ(nota.carrier.document, c.esperado) << c.cnpj.toString().toStdString();
  }
}

TEST_F(Destinatario, StateRegistrationKeepsDigitsAndIsPaddedInRs) {
  const struct {
    const char* uf;
    QVariant ie;
    const char* esperado;
  } cases[] = {
      {"RS", "123456789", "0123456789"},
      {" rs ", "12.345.678-9", "0123456789"},
      {"RS", "1", "1"},
      {"RS", "1234567890", "1234567890"},
      {"SP", "123456789", "123456789"},
      {"RS", "ISENTO", ""},
      {"RS", QVariant(), ""},
  };
  int32_t codigo = 10;
  for (const auto& c : cases) {
    b.addCustomer(++codigo, {{"Uf", c.uf}, {"Ie", c.ie}});
    b.addCarrier(codigo, {{"UF", c.uf}, {"IE", c.ie}});
    b.addInvoice(codigo, {{"Cliente", codigo}, {"Transportadora", codigo}});
    const Invoice nota = erp.load(codigo);
    EXPECT_EQ(nota.recipient.stateRegistration, c.esperado)
        << c.uf << " " << c.ie.toString().toStdString();
    EXPECT_EQ(nota.carrier.stateRegistration, c.esperado)
        << c.uf << " " << c.ie.toString().toStdString();
  }
}

TEST_F(Destinatario, ComesFromTheBusinessUnitForKindTwenty) {
  b.addInvoice(1, {{"Tipo", 20}, {"Cliente", 2}});
  const Invoice nota = erp.load(1);
  EXPECT_EQ(nota.recipient.name, "EXEMPLO TECIDOS FILIAL CAMPINAS LTDA");
  EXPECT_EQ(nota.recipient.cnpj, "11222333000262");
  EXPECT_EQ(nota.recipient.cpf, "");
  EXPECT_EQ(nota.recipient.phone, "(11) 3333-4444");
}

TEST_F(Destinatario, ComesFromTheSupplierWithoutCustomer) {
  b.addInvoice(1, {{"Cliente", QVariant()}, {"Fornecedor", 1}});
  // A Null kind does not make a customer invoice either.
  b.addInvoice(2, {{"Tipo", QVariant()}, {"Cliente", 1}, {"Fornecedor", 1}});
  for (int32_t link : {1, 2}) {
    const Invoice nota = erp.load(link);
    EXPECT_EQ(nota.recipient.name, QStringLiteral("FIAÇÃO NORDESTE S/A"));
    EXPECT_EQ(nota.recipient.stateRegistration, "032145678");
    EXPECT_EQ(nota.recipient.cpf, "");
  }
  EXPECT_TRUE(recorder.texts().isEmpty());
}

TEST_F(Destinatario, MissingRecipientIsToldWithTheInvoiceNumber) {
  b.addInvoice(1, {{"Cliente", QVariant()}, {"Numero", 4711}});
  b.addInvoice(2, {{"Cliente", 999}});  // a code without row: quietly empty
  const Invoice nota = erp.load(1);
  EXPECT_EQ(recorder.texts(),
            QStringList{
                QStringLiteral("Erro, não foi localizado o Destinatario da Nota Fiscal n°:4711")});
  EXPECT_EQ(nota.recipient.name, "");
  recorder.clear();
  EXPECT_EQ(erp.load(2).recipient.name, "");
  EXPECT_TRUE(recorder.texts().isEmpty());
}

TEST_F(Destinatario, CarrierNullZeroOrCustomersUsual) {
  b.addInvoice(1, {{"Transportadora", QVariant()}});
  b.addInvoice(2, {{"Transportadora", 0}});
  b.addInvoice(3, {{"Transportadora", 2}});
  EXPECT_EQ(erp.load(1).carrier.code, 0);
  EXPECT_EQ(erp.load(1).carrier.name, "");
  EXPECT_EQ(erp.load(2).carrier.code, 0);
  const Invoice escolhida = erp.load(3);
  EXPECT_EQ(escolhida.carrier.code, 2);
  EXPECT_EQ(escolhida.carrier.addressLine(), "ROD. ANCHIETA, KM 14");
  EXPECT_EQ(escolhida.carrier.municipality, QStringLiteral("SÃO BERNARDO DO CAMPO"));

  // Only when asked does a Null carrier fall back to the customer's usual one.
  Invoice habitual;
  habitual.load(erp.path(), 1, true, "Item");
  EXPECT_EQ(habitual.carrier.code, 1);
  EXPECT_TRUE(recorder.texts().isEmpty());
}

// ---- Emitter and municipality codes

class Emitente : public ::testing::Test {
 protected:
  void SetUp() override {
    anterior = QDir::currentPath();
    QDir::setCurrent(erp.base().path());
  }
  void TearDown() override { QDir::setCurrent(anterior); }
  // Writes Ceps.mdb in the working folder with a few municipalities.
  void criaCeps() {
    ErpBuilder ceps(erp.base().file("Ceps.mdb"), ErpBuilder::Schema::Ceps);
    const char* linhas[][5] = {
        {"SP", "35", "50308", "SÃO PAULO", "SAO PAULO"},
        {"SP", "35", "43402", "RIBEIRAO PRETO", "RIBEIRAO PRETO"},
        {"SP", "35", "02606", "APARECIDA D'OESTE", "APARECIDA D'OESTE"},
        {"RS", "43", "14902", "PORTO ALEGRE", "PORTO ALEGRE"},
    };
    for (const auto& l : linhas)
      ceps.insert("Tabela_Municipios_IBGE", {{"UF", l[0]},
                                             {"Cod_Uf", l[1]},
                                             {"Cod_Municipio", l[2]},
                                             {"NomeMunicipio", l[3]},
                                             {"NomeSemAcento", l[4]}});
  }
  QString codigo(QString uf, QString cidade, QString pais = {}) {
    return ibgeMunicipalityCode(semErp, uf, cidade, pais);
  }

  ErpFixture erp;
  MessageRecorder recorder;
  QString anterior;
  Database semErp;  // closed: the file is the only place to look
};

TEST_F(Emitente, ReadsTheConfiguredBusinessUnit) {
  const Emitter dados = erp.emitter();
  EXPECT_EQ(dados.legalName(), "COMERCIAL EXEMPLO DE TECIDOS LTDA");
  EXPECT_EQ(dados.tradeName(), "EXEMPLO TECIDOS");
  EXPECT_EQ(dados.cnpj(), kEmitenteCnpj);
  EXPECT_EQ(dados.stateRegistration(), "110.042.490.114");
  EXPECT_EQ(dados.municipalRegistration(), "1.234.567-8");
  EXPECT_EQ(dados.complement(), "SALA 2");
  EXPECT_EQ(dados.municipalityCode(), "3550308");
  EXPECT_EQ(dados.phone(), "(11) 3333-4444");
  EXPECT_TRUE(recorder.texts().isEmpty());
}

TEST_F(Emitente, NullColumnsKeepWhatAnEarlierRunRead) {
  Emitter dados = erp.emitter();
  erp.builder().execute(
      "UPDATE Tabela_Unidade_Negocio SET IE = NULL, Telefones = NULL, "
      "Codigo_Cidade = NULL, Bairro = 'NOVO' WHERE Codigo = 1");
  Database conexao;
  erp.open(conexao);
  dados.loadFromDatabase(conexao);
  EXPECT_EQ(dados.stateRegistration(), "110.042.490.114");
  EXPECT_EQ(dados.phone(), "(11) 3333-4444");
  EXPECT_EQ(dados.municipalityCode(), "3550308");
  EXPECT_EQ(dados.district(), "NOVO");
}

TEST_F(Emitente, BlankCityCodeIsLookedUpByStateAndAccentFreeName) {
  criaCeps();
  erp.builder().execute(
      "UPDATE Tabela_Unidade_Negocio SET Codigo_Cidade = ' ', UF = ' sp', "
      "Cidade = 'São Paulo' WHERE Codigo = 1");
  const Emitter dados = erp.emitter();
  EXPECT_EQ(dados.municipalityCode(), "3550308");
  EXPECT_EQ(dados.state(), "SP");
  EXPECT_EQ(dados.municipality(), QStringLiteral("SÃO PAULO"));
}

TEST_F(Emitente, ReportsWhenTheConnectionIsNotOpen) {
  Emitter dados;
  dados.loadFromDatabase(semErp);
  ASSERT_EQ(recorder.texts().size(), 1);
  EXPECT_TRUE(recorder.texts()[0].startsWith("Ocorreu o erro 91 - "));
  EXPECT_TRUE(recorder.texts()[0].contains("(ClassGetDadosCliente.Sub_Get_Dados_Cliente)"));
  EXPECT_EQ(dados.legalName(), "");
}

TEST_F(Emitente, MunicipalityCodes) {
  criaCeps();
  EXPECT_EQ(codigo("SP", QStringLiteral("São Paulo")), "3550308");
  EXPECT_EQ(codigo("sp ", QStringLiteral("Ribeirão Preto")), "3543402");  // stored without accents
  EXPECT_EQ(codigo("SP", "Aparecida d'Oeste"), "3502606");
  EXPECT_EQ(codigo("SP", ""), "35");
  EXPECT_EQ(codigo("SP", "Porto Alegre"), "");
  EXPECT_EQ(codigo("", "", "Brasil"), "1058");
  EXPECT_EQ(codigo("", "", ""), "");
  QString uf = " rs", cidade = " porto alegre ", pais = " brasil";
  EXPECT_EQ(ibgeMunicipalityCode(semErp, uf, cidade, pais), "4314902");
  EXPECT_EQ(uf, "RS");
  EXPECT_EQ(cidade, "PORTO ALEGRE");
  EXPECT_EQ(pais, "BRASIL");
  EXPECT_TRUE(recorder.texts().isEmpty());
}

// On a server the municipality table may sit beside the ERP's tables: no file is looked for.
TEST(EmitenteNoServidor, MunicipalityCodesComeFromTheErpDatabase) {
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
  Database conexao;
  erp.open(conexao);
  QString uf = "SP", cidade = QStringLiteral("São Paulo"), pais, estado = "SP", nenhuma;
  EXPECT_EQ(ibgeMunicipalityCode(conexao, uf, cidade, pais), "3550308");
  EXPECT_EQ(ibgeMunicipalityCode(conexao, estado, nenhuma, pais), "35");
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join("|").toStdString();
}

TEST_F(Emitente, MissingOrEmptyMunicipalityFileGivesNoCodeSilently) {
  EXPECT_EQ(codigo("SP", "São Paulo"), "");
  ErpBuilder(erp.base().file("Ceps.mdb")).close();  // a database without the table
  EXPECT_EQ(codigo("SP", "São Paulo"), "");
  EXPECT_TRUE(recorder.texts().isEmpty());
}

TEST_F(Emitente, MunicipalityFileThatIsNotADatabaseIsReported) {
  QFile file(erp.base().file("Ceps.mdb"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(4096, 'x'));
  file.close();
  EXPECT_EQ(codigo("SP", "São Paulo"), "");
  ASSERT_EQ(recorder.texts().size(), 1);
  EXPECT_TRUE(recorder.texts()[0].startsWith("Ocorreu o erro 3343 - "));
  EXPECT_TRUE(recorder.texts()[0].contains("(Rotinas_DANFe.Func_Get_Codigo_IBGE)"));
}

}  // namespace
}  // namespace danfe
