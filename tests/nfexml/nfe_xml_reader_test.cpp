#include "demodata/nfe_xml_sample.h"
#include "invoice/access_key.h"
#include "nfexml/nfe_xml_reader.h"

#include <gtest/gtest.h>

#include <functional>

namespace danfe {
namespace {

NfeXmlReading read(const NfeSample& sample) { return readNfeXml(sample.xml()); }

// The same document with one piece of text replaced: for faults the sample cannot express.
QByteArray edited(const NfeSample& sample, const char* from, const char* to) {
  QByteArray xml = sample.xml();
  const qsizetype at = xml.indexOf(from);
  EXPECT_GE(at, 0) << from;
  return xml.replace(at, qsizetype(strlen(from)), to);
}

TEST(NfeXmlReader, FillsTheInvoiceRecordAndTheEmitterFromAnAuthorizedNfe) {
  NfeSample sample;
  sample.goods = 2;
  sample.installments = 2;
  sample.volumes = 2;
  sample.dhSaiEnt = QStringLiteral("2026-07-16T08:05:00-03:00");
  const NfeXmlReading r = read(sample);
  ASSERT_TRUE(r.accepted()) << r.refusal.toStdString();
  EXPECT_TRUE(r.warnings.isEmpty());
  const Invoice& n = r.invoice;
  EXPECT_EQ(n.printType, 4);
  EXPECT_EQ(n.number, 4711);
  EXPECT_EQ(n.series, "1");
  EXPECT_EQ(n.issueDate, "2026-07-15");
  EXPECT_EQ(n.stated.departure.toString(Qt::ISODate), "2026-07-16T08:05:00")
      << "as the emitter wrote it";
  EXPECT_FALSE(n.isEntry);
  EXPECT_EQ(n.operationNature, "VENDA DE MERCADORIA");
  EXPECT_EQ(n.accessKey, sample.accessKey());
  EXPECT_EQ(n.authorizationProtocol, "135260004711007 15/07/2026 10:31:07");
  EXPECT_FALSE(n.stated.testEnvironment);

  EXPECT_EQ(r.emitter.legalName, "MALHARIA EXEMPLO & FILHOS LTDA");
  EXPECT_EQ(r.emitter.cnpj, "11.222.333/0001-81");
  EXPECT_EQ(r.emitter.stateRegistration, "110042490114");
  EXPECT_EQ(r.emitter.substituteStateRegistration, "0480012345");
  EXPECT_EQ(r.emitter.municipalRegistration, "12345678");
  EXPECT_EQ(r.emitter.municipality, "SAO PAULO");
  EXPECT_EQ(r.emitter.postalCode, "03012-000");

  EXPECT_EQ(n.recipient.name, "LOJA DESTINO COMERCIO LTDA");
  EXPECT_EQ(n.recipient.cnpj, "45723174000110");
  EXPECT_EQ(n.recipient.addressLine(), "AVENIDA DO COMERCIO, 55/SALA 2");
  EXPECT_EQ(n.recipient.state, "RS");
  EXPECT_EQ(n.recipient.postalCode, "90010-000");

  ASSERT_EQ(n.items.size(), 2);
  const InvoiceItem& second = n.items[1];
  EXPECT_EQ(second.lineNumber, 2);
  EXPECT_EQ(second.code, "P0002");
  EXPECT_EQ(second.description, NfeSample::description(2));
  EXPECT_EQ(second.ncm, "61091000");
  EXPECT_EQ(second.cfop, "5102");
  EXPECT_EQ(second.unit, "UN");
  EXPECT_EQ(second.quantity, 3.0);
  EXPECT_EQ(second.grossUnitValue, Money::fromText("12.25"));
  EXPECT_EQ(second.grossValue, Money::fromText("36.75"));
  EXPECT_EQ(second.icmsTaxSituation, 0);
  EXPECT_EQ(second.icmsRate, Money::fromInteger(18));
  EXPECT_EQ(second.icms, Money::fromText("6.62"));
  EXPECT_EQ(second.ipiRate, Money::fromInteger(5));
  EXPECT_EQ(n.serviceCount, 0);

  EXPECT_EQ(n.stated.goodsTotal, Money::fromText("59.25"));
  EXPECT_EQ(n.totals.invoiceTotal, Money::fromText("62.22"))
      << "vNF: goods 59.25 and IPI 1.13 + 1.84";
  EXPECT_EQ(n.stated.freightPayer, "1 - DESTINATÁRIO");
  EXPECT_EQ(n.carrier.name, "TRANSPORTES RAPIDOS LTDA");
  EXPECT_EQ(n.carrier.vehiclePlate, "ABC1D23");
  EXPECT_EQ(n.volumes.quantity, "5") << "two and three volumes";
  EXPECT_EQ(n.volumes.kind, "CAIXA / FARDO");
  EXPECT_EQ(n.volumes.marks, "EXEMPLO") << "one mark listed once";
  EXPECT_EQ(n.volumes.grossWeight, "33,000");
  EXPECT_EQ(n.volumes.netWeight, "30,500");

  EXPECT_EQ(n.saleKind, 2);
  ASSERT_EQ(n.installments.size(), 2);
  EXPECT_EQ(n.installments[0].number, "001");
  EXPECT_EQ(n.installments[1].dueDate, "2026-09-15");
  EXPECT_EQ(
      Money::fromDouble(n.installments[0].onCredit) + Money::fromDouble(n.installments[1].onCredit),
      n.totals.invoiceTotal);
  EXPECT_EQ(n.additionalData,
            "INFORMAÇÕES ADICIONAIS DE INTERESSE DO FISCO: DOCUMENTO EMITIDO POR ME OU EPP.\r\n"
            "PEDIDO DO CLIENTE 4471.");
}

TEST(NfeXmlReader, ReadsEachRecipientDocumentAndTheEntryDirection) {
  NfeSample sample;
  sample.recipient = NfeSample::Recipient::Cpf;
  sample.tpNF = 0;
  NfeXmlReading r = read(sample);
  ASSERT_TRUE(r.accepted()) << r.refusal.toStdString();
  EXPECT_EQ(r.invoice.recipient.cpf, "12345678909");
  EXPECT_TRUE(r.invoice.recipient.cnpj.isEmpty());
  EXPECT_TRUE(r.invoice.isEntry);

  sample.recipient = NfeSample::Recipient::Foreign;
  r = read(sample);
  ASSERT_TRUE(r.accepted()) << r.refusal.toStdString();
  EXPECT_EQ(r.invoice.recipient.foreignId, "AR20123456789");
  EXPECT_TRUE(r.invoice.recipient.cnpj.isEmpty() && r.invoice.recipient.cpf.isEmpty());
}

TEST(NfeXmlReader, NoCarrierNoVolumesAndNoInstallmentsLeaveTheirFieldsEmpty) {
  NfeSample sample;
  sample.carrier = false;
  sample.volumes = 0;
  const NfeXmlReading r = read(sample);
  ASSERT_TRUE(r.accepted()) << r.refusal.toStdString();
  EXPECT_EQ(r.invoice.carrier.code, 0);
  EXPECT_TRUE(r.invoice.carrier.name.isEmpty());
  EXPECT_EQ(r.invoice.stated.freightPayer, "9 - SEM FRETE");
  EXPECT_TRUE(r.invoice.volumes.quantity.isEmpty());
  EXPECT_EQ(r.invoice.installments.size(), 0);
  EXPECT_EQ(r.invoice.saleKind, 0) << "neither installments nor a cash sale the XML does not state";
}

TEST(NfeXmlReader, ServicesCountApartWithTheirOwnTotal) {
  NfeSample sample;
  sample.goods = 2;
  sample.services = 1;
  const NfeXmlReading r = read(sample);
  ASSERT_TRUE(r.accepted()) << r.refusal.toStdString();
  EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join('\n').toStdString();
  EXPECT_EQ(r.invoice.serviceCount, 1);
  EXPECT_EQ(r.invoice.items[2].productType, 1);
  EXPECT_EQ(r.invoice.stated.servicesTotal, Money::fromText("13.25"));
  EXPECT_EQ(r.invoice.totals.issqn, Money::fromText("0.66"));
  EXPECT_EQ(r.invoice.stated.goodsTotal, Money::fromText("59.25"));
}

// Layout 4.00 names the sender (CIF) where the older layout named the emitter: on an entry
// note the sender is the other party, whatever the direction.
TEST(NfeXmlReader, FreightModeIsItsCodeAndItsMeaningInBothDirections) {
  const std::pair<int, const char*> modes[] = {
      {0, "0 - REMETENTE"},         {1, "1 - DESTINATÁRIO"},         {2, "2 - TERCEIROS"},
      {3, "3 - PRÓPRIO REMETENTE"}, {4, "4 - PRÓPRIO DESTINATÁRIO"}, {9, "9 - SEM FRETE"}};
  for (const int direction : {0, 1}) {
    for (const auto& [mode, text] : modes) {
      NfeSample sample;
      sample.tpNF = direction;
      sample.modFrete = mode;
      const NfeXmlReading r = read(sample);
      ASSERT_TRUE(r.accepted()) << r.refusal.toStdString();
      EXPECT_EQ(r.invoice.stated.freightPayer.toStdString(), text) << direction;
    }
  }
  NfeSample unknown;
  unknown.modFrete = 5;
  EXPECT_TRUE(read(unknown).refusal.contains("modFrete \"5\""));
}

TEST(NfeXmlReader, AServiceWithoutIcmsAndADiscountInReaisAreMarkedOnTheirItems) {
  NfeSample sample;
  sample.services = 1;
  sample.itemDiscount = Money::fromText("1.00");
  const NfeXmlReading r = read(sample);
  ASSERT_TRUE(r.accepted()) << r.refusal.toStdString();
  const InvoiceItem& good = r.invoice.items[0];
  const InvoiceItem& service = r.invoice.items[1];
  EXPECT_FALSE(good.stated.withoutIcms);
  EXPECT_TRUE(good.stated.discountAsAmount);
  EXPECT_EQ(good.discount, Money::fromText("1.00"));
  EXPECT_TRUE(service.stated.withoutIcms);
  EXPECT_FALSE(service.stated.discountAsAmount) << "the service states no vDesc";
  EXPECT_EQ(r.invoice.totals.discount, Money::fromText("1.00"));
}

// Pickup and delivery places, the ICMS totals the tax block has no box for and the reform's
// totals come first in the additional data, labelled, each only when the document states it,
// its amounts grouped in thousands as everywhere on the sheet.
TEST(NfeXmlReader, WhatTheBoxesDoNotHoldOpensTheAdditionalData) {
  NfeSample sample;
  sample.pickup = true;
  sample.delivery = true;
  sample.reformTotals = true;
  sample.icmsTotals = {{"vTotTrib", Money::fromText("1234567.87")},
                       {"vII", Money::fromText("4.00")},
                       {"vFCPST", Money::fromText("0.50")},
                       {"vIPIDevol", Money::fromText("1.25")},
                       {"vICMSUFDest", Money::fromText("2.10")}};
  const NfeXmlReading r = read(sample);
  ASSERT_TRUE(r.accepted()) << r.refusal.toStdString();
  const QStringList lines = r.invoice.additionalData.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 6) << r.invoice.additionalData.toStdString();
  EXPECT_EQ(lines[0].toStdString(),
            "LOCAL DE RETIRADA: Nome: DEPOSITO RETIRADA LTDA; CNPJ/CPF: 60.701.190/0001-04; "
            "IE: 244123456119; Endereço: RUA DO ARMAZEM, 900/GALPAO 3; Bairro: DISTRITO "
            "INDUSTRIAL; Município: CAMPINAS; UF: SP; CEP: 13069-000; Fone: 1932105000");
  EXPECT_TRUE(lines[1].startsWith("LOCAL DE ENTREGA: Nome: DEPOSITO ENTREGA LTDA;"));
  EXPECT_EQ(lines[2].toStdString(),
            "OUTROS TOTAIS DA NF-e (R$): Valor Aproximado dos Tributos: 1.234.567,87; Imposto de "
            "Importação: 4,00; FCP ST: 0,50; ICMS UF Destino: 2,10; IPI Devolvido: 1,25");
  EXPECT_EQ(lines[3].toStdString(),
            "IBS/CBS/IS (R$): Base de Cálculo do IBS/CBS: 22,50; IBS UF: 0,23; IBS Município: "
            "0,00; IBS: 0,23; CBS: 2,03; IS: 0,00; Valor Total da NF-e com IBS/CBS/IS: 31,64");
  EXPECT_EQ(lines[4], "INFORMAÇÕES ADICIONAIS DE INTERESSE DO FISCO: DOCUMENTO EMITIDO POR ME OU EPP.");
  const Invoice::StatedByDocument& s = r.invoice.stated;
  EXPECT_EQ(s.importTax, Money::fromText("4.00"));
  EXPECT_EQ(s.delivery.municipality, "CAMPINAS");
  EXPECT_EQ(r.invoice.totals.invoiceTotal, Money::fromText("29.38"))
      << "22,50 + 1,13 IPI + 4,00 + 0,50 + 1,25";
}

TEST(NfeXmlReader, DecimalsAreReadAsTextAndATotalThatDisagreesIsKeptAndWarned) {
  NfeSample sample;
  sample.statedGoodsTotal = Money::fromText("59.26");
  NfeXmlReading r =
      readNfeXml(edited(sample, "<vUnCom>11.2500000000</vUnCom>", "<vUnCom>0.1000499999</vUnCom>"));
  ASSERT_TRUE(r.accepted()) << r.refusal.toStdString();
  EXPECT_EQ(r.invoice.items[0].grossUnitValue.raw(), 1000)
      << "0.1000499999 rounds to 0.1000 from its text";
  EXPECT_EQ(r.invoice.stated.goodsTotal, Money::fromText("59.26"));
  ASSERT_EQ(r.warnings.size(), 1);
  EXPECT_EQ(r.warnings[0].toStdString(),
            "Aviso: a soma dos vProd dos itens (22,5) difere de ICMSTot/vProd (59,26); a DANFE "
            "imprime o total do XML.");

  r = readNfeXml(edited(NfeSample{}, "<vProd>22.50</vProd>", "<vProd>22,50</vProd>"));
  EXPECT_EQ(r.refusal.toStdString(),
            "NF-e recusada: o campo vProd de prod não é um número decimal: \"22,50\".");
}

// A decimal is 1 to 13 ASCII digits, then optionally a point and 1 to 10 digits; nothing else.
TEST(NfeXmlReader, DecimalsTakeOnlyTheSchemasForm) {
  const std::pair<const char*, bool> forms[] = {
      {"11.500", true},         {"0", true},       {"1234567890123", true},
      {"1.1234567890", true},   {"11,500", false}, {"-11.500", false},
      {"11.", false},           {".5", false},     {"12345678901234", false},
      {"1.12345678901", false}, {"1e5", false},    {"+11.5", false},
      {"1.2.3", false},         {"\u0661", false}, {"", false}};
  for (const auto& [form, accepted] : forms) {
    const QByteArray weight = QByteArray("<pesoB>") + form + "</pesoB>";
    const QByteArray xml = edited(NfeSample{}, "<pesoB>11.500</pesoB>", weight.constData());
    const NfeXmlReading r = readNfeXml(xml);
    EXPECT_EQ(r.accepted(), accepted) << form << " " << r.refusal.toStdString();
    EXPECT_EQ(r.refusal.contains(QStringLiteral("não é um número decimal")), !accepted) << form;
  }
}

TEST(NfeXmlReader, PrintsWithoutProtocolOnlyInTheTestEnvironmentOrInContingency) {
  NfeSample sample;
  sample.protocol = false;
  sample.tpAmb = 2;
  NfeXmlReading r = read(sample);
  ASSERT_TRUE(r.accepted()) << r.refusal.toStdString();
  EXPECT_TRUE(r.invoice.stated.testEnvironment);
  EXPECT_TRUE(r.invoice.authorizationProtocol.isEmpty());

  sample.tpAmb = 1;
  sample.tpEmis = 5;
  r = read(sample);
  ASSERT_TRUE(r.accepted()) << r.refusal.toStdString();
  EXPECT_FALSE(r.invoice.stated.testEnvironment);
  ASSERT_TRUE(r.invoice.stated.contingency);
  EXPECT_EQ(r.invoice.stated.contingency->kind, Contingency::Kind::SecurityForm);
}

TEST(NfeXmlReader, AnAlphanumericCnpjKeepsItsLettersInTheKeyAndTheMask) {
  NfeSample sample;
  sample.emitterCnpj = QStringLiteral("XT9CDVWJ000172");
  const NfeXmlReading r = read(sample);
  ASSERT_TRUE(r.accepted()) << r.refusal.toStdString();
  EXPECT_EQ(r.invoice.accessKey, "352607XT9CDVWJ000172550010000047111135724686");
  EXPECT_EQ(r.emitter.cnpj, "XT.9CD.VWJ/0001-72");
}

struct Refusal {
  const char* name;
  std::function<QByteArray()> document;
  const char* message;  // the refusal starts "NF-e recusada: " and holds this
};

NfeSample with(const std::function<void(NfeSample&)>& change) {
  NfeSample sample;
  change(sample);
  return sample;
}

// A key with one part of another invoice, its check digit made right again.
QString keyWithPart(int at, const QString& part) {
  QString body = NfeSample{}.accessKey().left(43);
  body.replace(at, part.size(), part);
  return body + modulo11CheckDigit(body);
}

class NfeXmlRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(NfeXmlRefusals, RefusesWithAMessageNamingWhatDisagrees) {
  const NfeXmlReading r = readNfeXml(GetParam().document());
  EXPECT_FALSE(r.accepted());
  EXPECT_TRUE(r.refusal.startsWith("NF-e recusada: ")) << r.refusal.toStdString();
  EXPECT_TRUE(r.refusal.contains(QString::fromUtf8(GetParam().message))) << r.refusal.toStdString();
}

const QByteArray kEntityBomb =
    "<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
    "\"&a;&a;&a;&a;&a;\">]>"
    "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\">&b;</nfeProc>";

INSTANTIATE_TEST_SUITE_P(
    EachCase, NfeXmlRefusals,
    ::testing::Values(
        Refusal{"nfce", [] { return with([](NfeSample& s) { s.model = "65"; }).xml(); },
                "o modelo 65 é uma NFC-e"},
        Refusal{"version", [] { return with([](NfeSample& s) { s.version = "2.00"; }).xml(); },
                "a versão do leiaute é \"2.00\"; só as versões 4.00 e 3.10"},
        Refusal{"check digit",
                [] {
                  return with([](NfeSample& s) {
                           s.key = s.accessKey().left(43) +
                                   QString::number((s.accessKey().right(1).toInt() + 1) % 10);
                         })
                      .xml();
                },
                "o dígito verificador da chave de acesso"},
        Refusal{"state",
                [] { return with([](NfeSample& s) { s.key = keyWithPart(0, "43"); }).xml(); },
                "UF (cUF) é 43 na chave e 35 na nota"},
        Refusal{"month",
                [] { return with([](NfeSample& s) { s.key = keyWithPart(2, "2608"); }).xml(); },
                "ano e mês de emissão (dhEmi) é 2608 na chave e 2607 na nota"},
        Refusal{"emitter",
                [] {
                  return with([](NfeSample& s) { s.key = keyWithPart(6, "99888777000166"); }).xml();
                },
                "CNPJ/CPF do emitente é 99888777000166 na chave e 11222333000181 na nota"},
        Refusal{"series",
                [] { return with([](NfeSample& s) { s.key = keyWithPart(22, "002"); }).xml(); },
                "série (serie) é 002 na chave e 001 na nota"},
        Refusal{
            "number",
            [] { return with([](NfeSample& s) { s.key = keyWithPart(25, "000004712"); }).xml(); },
            "número (nNF) é 000004712 na chave e 000004711 na nota"},
        Refusal{"emission type",
                [] { return with([](NfeSample& s) { s.key = keyWithPart(34, "5"); }).xml(); },
                "tipo de emissão (tpEmis) é 5 na chave e 1 na nota"},
        Refusal{
            "numeric code",
            [] { return with([](NfeSample& s) { s.key = keyWithPart(35, "24681357"); }).xml(); },
            "código numérico (cNF) é 24681357 na chave e 13572468 na nota"},
        Refusal{
            "protocol of another key",
            [] {
              return with([](NfeSample& s) { s.protocolKey = keyWithPart(25, "000004712"); }).xml();
            },
            "o protocolo de autorização é da chave"},
        Refusal{"denied",
                [] {
                  return with([](NfeSample& s) {
                           s.cStat = "302";
                           s.xMotivo = "Uso Denegado: Irregularidade fiscal do destinatario";
                         })
                      .xml();
                },
                "a NF-e não está autorizada: cStat 302 - Uso Denegado: Irregularidade fiscal do "
                "destinatario."},
        Refusal{"bare in production",
                [] { return with([](NfeSample& s) { s.protocol = false; }).xml(); },
                "NF-e de produção (tpAmb 1) sem protocolo de autorização"},
        Refusal{"malformed", [] { return edited(NfeSample{}, "</natOp>", "</natop>"); },
                "XML inválido: "},
        Refusal{"doctype", [] { return kEntityBomb; }, "uma NF-e não tem DOCTYPE (linha 1, coluna"},
        Refusal{"another document",
                [] { return QByteArray("<nota xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>"); },
                "o elemento raiz é nota"},
        Refusal{"another namespace", [] { return QByteArray("<nfeProc xmlns=\"urn:outro\"/>"); },
                "o elemento raiz não é do leiaute da NF-e"},
        Refusal{"no items", [] { return with([](NfeSample& s) { s.goods = 0; }).xml(); },
                "a NF-e não tem itens"},
        Refusal{
            "negative weight",
            [] { return edited(NfeSample{}, "<pesoB>11.500</pesoB>", "<pesoB>-11.500</pesoB>"); },
            "o campo pesoB de vol não é um número decimal: \"-11.500\"."},
        Refusal{"missing number", [] { return edited(NfeSample{}, "<nNF>4711</nNF>", ""); },
                "falta o campo nNF em ide."},
        Refusal{"too big", [] { return QByteArray(kNfeXmlMaximumBytes + 1, ' '); },
                "mais do que os 33554432"},
        Refusal{"too many elements",
                [] {
                  return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
                         QByteArray("<x/>").repeated(400000) + "</NFe>";
                },
                "mais de 400000 elementos"},
        Refusal{"second vNF",
                [] { return edited(NfeSample{}, "</vNF>", "</vNF><vNF>99999.99</vNF>"); },
                "o elemento vNF aparece mais de uma vez em ICMSTot"},
        Refusal{"second ide",
                [] { return edited(NfeSample{}, "</ide>", "</ide><ide><mod>65</mod></ide>"); },
                "o elemento ide aparece mais de uma vez em infNFe"},
        Refusal{"second NFe", [] { return edited(NfeSample{}, "</NFe>", "</NFe><NFe/>"); },
                "o elemento NFe aparece mais de uma vez em nfeProc"},
        Refusal{"second total", [] { return edited(NfeSample{}, "</total>", "</total><total/>"); },
                "o elemento total aparece mais de uma vez em infNFe"},
        Refusal{"unknown emission type",
                [] { return with([](NfeSample& s) { s.tpEmis = 0; }).xml(); },
                "tpEmis \"0\" não é um tipo de emissão da NF-e"},
        Refusal{"emission without zone",
                [] { return with([](NfeSample& s) { s.dhEmi = "2026-07-15T10:30:00"; }).xml(); },
                "o campo dhEmi de ide não é uma data e hora: \"2026-07-15T10:30:00\""},
        Refusal{
            "emission with a blank for the T",
            [] { return with([](NfeSample& s) { s.dhEmi = "2026-07-15 10:30:00-03:00"; }).xml(); },
            "o campo dhEmi de ide não é uma data e hora: \"2026-07-15 10:30:00-03:00\""},
        Refusal{
            "emission at hour 24",
            [] { return with([](NfeSample& s) { s.dhEmi = "2026-07-15T24:00:00-03:00"; }).xml(); },
            "o campo dhEmi de ide não é uma data e hora: \"2026-07-15T24:00:00-03:00\""},
        Refusal{"emission without seconds",
                [] { return with([](NfeSample& s) { s.dhEmi = "2026-07-15T10:30-03:00"; }).xml(); },
                "o campo dhEmi de ide não é uma data e hora: \"2026-07-15T10:30-03:00\""},
        Refusal{"departure on a day the calendar lacks",
                [] {
                  return with([](NfeSample& s) { s.dhSaiEnt = "2026-02-30T08:05:00-03:00"; }).xml();
                },
                "o campo dhSaiEnt de ide não é uma data e hora: \"2026-02-30T08:05:00-03:00\""},
        Refusal{"impossible due date",
                [] {
                  return edited(with([](NfeSample& s) { s.installments = 2; }),
                                "<dVenc>2026-08-15</dVenc>", "<dVenc>2026-02-30</dVenc>");
                },
                "o campo dVenc de dup não é uma data: \"2026-02-30\""},
        Refusal{"due date not a date",
                [] {
                  return edited(with([](NfeSample& s) { s.installments = 2; }),
                                "<dVenc>2026-08-15</dVenc>", "<dVenc>nao-e-data</dVenc>");
                },
                "o campo dVenc de dup não é uma data: \"nao-e-data\""},
        Refusal{"discount above the value",
                [] {
                  return edited(NfeSample{}, "<indTot>1</indTot>",
                                "<vDesc>99.00</vDesc><indTot>1</indTot>");
                },
                "o desconto (vDesc 99.00) do item 1 é maior que o seu valor (vProd 22.50)"},
        Refusal{"discount on a value of zero",
                [] {
                  return edited(NfeSample{}, "<vProd>22.50</vProd><indTot>",
                                "<vProd>0</vProd><vDesc>1</vDesc><indTot>");
                },
                "o desconto (vDesc 1) do item 1 é maior que o seu valor (vProd 0)"},
        Refusal{"more than 990 items",
                [] { return with([](NfeSample& s) { s.goods = 991; }).xml(); },
                "a NF-e tem 991 itens (det); o leiaute permite no máximo 990"},
        Refusal{"too many attributes",
                [] {
                  QByteArray tag = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe";
                  for (int i = 0; i < 17; ++i) tag += " a" + QByteArray::number(i) + "=\"1\"";
                  return tag + "/></NFe>";
                },
                "elemento com mais de 16 atributos (linha 1, coluna 49)"},
        Refusal{"forty thousand attributes",
                [] {
                  QByteArray tag = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe";
                  for (int i = 0; i < 40000; ++i) tag += " a" + QByteArray::number(i) + "=\"1\"";
                  return tag + "/></NFe>";
                },
                "marcação de início com mais de 4096 bytes (linha 1, coluna 49)"},
        Refusal{"long start tag",
                [] {
                  return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n<infNFe Id=\"" +
                         QByteArray(5000, 'x') + "\"/></NFe>";
                },
                "marcação de início com mais de 4096 bytes (linha 2, coluna 1)"},
        Refusal{
            "too many foreign elements",
            [] {
              return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><f:x xmlns:f=\"urn:f\">" +
                     QByteArray("<f:y/>").repeated(400000) + "</f:x></NFe>";
            },
            "mais de 400000 elementos"},
        Refusal{
            "too deep in a foreign namespace",
            [] {
              return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><f:x xmlns:f=\"urn:f\">" +
                     QByteArray("<f:y>").repeated(40);
            },
            "elementos aninhados demais"},
        Refusal{"too deep",
                [] {
                  return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
                         QByteArray("<x>").repeated(40);
                },
                "elementos aninhados demais"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The XML reader's own errors come in Portuguese, placed by line and column; an encoding error
// at the offending byte, not where the decoding began.
TEST(NfeXmlReader, XmlErrorsArePortugueseAndPlacedWhereTheyAre) {
  const QByteArray open = "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n  <NFe>\n";
  const struct {
    QByteArray xml;
    const char* message;
  } cases[] = {
      {open + "  </nfe>\n</nfeProc>",
       "XML inválido: a marcação de fim não corresponde à de início (linha 3, coluna"},
      {open + "  <x>&foo;</x>", "XML inválido: entidade 'foo' não declarada (linha 3, coluna"},
      {open + "  <x>caf\xe9</x>\n</NFe></nfeProc>",
       "XML inválido: byte inválido em UTF-8 (linha 3, coluna 9)"},
      {open, "XML inválido: o documento termina antes do fim (linha"},
  };
  for (const auto& c : cases) {
    const QString refusal = readNfeXml(c.xml).refusal;
    EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.message))) << refusal.toStdString();
  }
}

}  // namespace
}  // namespace danfe
