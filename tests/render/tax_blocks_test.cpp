#include "lower_blocks_fixture.h"
#include "render/lower_blocks.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::Mark;

// The captions of each block in reading order, with the rows they stand in.
const QStringList kTaxCaptions = {"Base de Cálculo do ICMS",
                                  "Valor do ICMS",
                                  "Base de Cálculo do ICMS Substituição",
                                  "Valor do ICMS Substituição",
                                  "Valor Total dos Produtos",
                                  "Desconto",
                                  "Frete",
                                  "Seguro",
                                  "Despesas Acessórias",
                                  "Valor do IPI",
                                  "Valor Total da Nota"};
constexpr qsizetype kTaxRows = 2;

const QStringList kCarrierCaptions = {
    "Razão social", "Frete por Conta",    "Código ANTT", "Placa do Veículo",
    "UF",           "CNPJ/CPF",           "Endereço",    "Município",
    "UF",           "Inscrição Estadual", "Quantidade",  "Espécie",
    "Marca",        "Numeração",          "Peso Bruto",  "Peso Líquido"};
constexpr qsizetype kCarrierRows = 3;

class TaxAndCarrier : public test::LowerBlocks {
 protected:
  static constexpr int32_t kTop = 9000;

  QList<ReadBox> taxBlock(bool blank) {
    return drawnCaptionedBlock(&drawTaxBlock, kTop, blank, QStringLiteral("CÁLCULO DO IMPOSTO"),
                               kTaxCaptions, kTaxRows);
  }
  QList<ReadBox> carrierBlock(bool blank) {
    return drawnCaptionedBlock(&drawCarrierBlock, kTop, blank,
                               QStringLiteral("TRANSPORTADOR/VOLUMES TRANSPORTADOS"),
                               kCarrierCaptions, kCarrierRows);
  }
};

TEST_F(TaxAndCarrier, PagesBeforeTheLastShowThePlaceholderInEveryTaxBox) {
  invoice.totals.invoiceTotal = Money::fromInteger(1100);
  const QList<ReadBox> boxes = taxBlock(true);
  EXPECT_EQ(valuesAtTheRight(boxes), QStringList(kTaxCaptions.size(), "x-x-x-x-x"));
}

TEST_F(TaxAndCarrier, TheLastPageShowsTheTotalsWithTheProductsWorkedOut) {
  invoice.totals.invoiceTotal = Money::fromInteger(1100);
  invoice.totals.discount = Money::fromInteger(50);
  invoice.totals.freight = Money::fromInteger(100);
  invoice.totals.insurance = Money::fromInteger(10);
  invoice.totals.otherExpenses = Money::fromInteger(20);
  invoice.totals.ipi = Money::fromText(QStringLiteral("33.3"));
  invoice.totals.icmsBase = Money::fromInteger(-5);
  invoice.totals.icms = Money::fromText(QStringLiteral("1234.5"));
  const QList<ReadBox> boxes = taxBlock(false);
  EXPECT_EQ(valuesAtTheRight(boxes),
            QStringList({"-5,00", "1234,50", "0,00", "0,00", "1020,00", "50,00", "100,00", "10,00",
                         "20,00", "33,30", "1100,00"}));
}

// The invoice total holds the services; the products total leaves them out.
TEST_F(TaxAndCarrier, TheProductsTotalLeavesTheServicesOut) {
  const std::pair<int32_t, const char*> lines[] = {{0, "469.5"}, {1, "500"}};
  for (const auto& [productType, gross] : lines) {
    InvoiceItem& item = addItem(QStringLiteral("I"));
    item.productType = productType;
    item.grossValue = Money::fromText(QString::fromLatin1(gross));
  }
  invoice.totals.invoiceTotal = Money::fromText(QStringLiteral("969.5"));
  const QList<ReadBox> boxes = taxBlock(false);
  EXPECT_EQ(valueOf(boxes.value(kTaxCaptions.indexOf("Valor Total dos Produtos"))),
            QStringLiteral("469,50"));
  EXPECT_EQ(valueOf(boxes.value(kTaxCaptions.indexOf("Valor Total da Nota"))),
            QStringLiteral("969,50"));
}

TEST_F(TaxAndCarrier, PagesBeforeTheLastKeepTheCarrierBoxesEmpty) {
  invoice.carrier.name = QStringLiteral("TRANSPORTES RAPIDO LTDA");
  invoice.carrier.document = QStringLiteral("11222333000181");
  invoice.freightByRecipient = true;
  inputs.entries.vehiclePlate = QStringLiteral("ABC1234");
  carrierBlock(true);
  QStringList captions{QStringLiteral("TRANSPORTADOR/VOLUMES TRANSPORTADOS")};
  captions.append(kCarrierCaptions);
  EXPECT_EQ(texts(), captions) << "only the title and the sixteen captions";
}

TEST_F(TaxAndCarrier, TheLastPageShowsTheCarrierAndTheVolumes) {
  invoice.carrier.name = QStringLiteral("TRANSPORTES RAPIDO LTDA");
  invoice.carrier.document = QStringLiteral("11222333000181");
  invoice.carrier.street = QStringLiteral("AV BRASIL");
  invoice.carrier.number = QStringLiteral("100");
  invoice.carrier.municipality = QStringLiteral("CAMPINAS");
  invoice.carrier.state = QStringLiteral("SP");
  invoice.carrier.stateRegistration = QStringLiteral("244123456119");
  invoice.volumes.quantity = QStringLiteral("2");
  invoice.volumes.kind = QStringLiteral("CAIXA");
  invoice.volumes.grossWeight = QStringLiteral("1.234,5");
  invoice.volumes.netWeight = QStringLiteral("12,5");
  invoice.freightByRecipient = true;
  inputs.entries.vehiclePlate = QStringLiteral("ABC1234");
  inputs.entries.vehicleState = QStringLiteral("MG");
  inputs.entries.volumeMarks = QStringLiteral("ACME");
  inputs.entries.volumeNumbering = QStringLiteral("1 A 2");
  const QList<ReadBox> boxes = carrierBlock(false);

  QStringList values;
  for (const ReadBox& box : boxes) values.append(valueOf(box));
  EXPECT_EQ(values,
            QStringList({"TRANSPORTES RAPIDO LTDA", "DESTINATÁRIO", "", "ABC1234", "MG",
                         "11.222.333/0001-81", invoice.carrier.addressLine(), "CAMPINAS", "SP",
                         "244123456119", "2", "CAIXA", "ACME", "1 A 2", "1.234,5", "12,5"}))
      << "the ANTT box stays empty";
  // Names and places read from the left, the freight payer sits in the middle of its box, the
  // weights are figures set against the right.
  expectLeftIn(*boxes[0].value(), boxes[0].frame);
  expectCentredIn(*boxes[1].value(), boxes[1].frame);
  for (const int weight : {14, 15}) expectRightIn(*boxes[weight].value(), boxes[weight].frame);
}

// A carrier may be a person: eleven digits take the CPF mask, fourteen (letters too) the CNPJ's.
TEST_F(TaxAndCarrier, TheCarrierDocumentTakesTheMaskOfItsKind) {
  const std::pair<const char*, const char*> documents[] = {
      {"12345678909", "123.456.789-09"},
      {"11222333000181", "11.222.333/0001-81"},
      {"XT9CDVWJ000172", "XT.9CD.VWJ/0001-72"}};
  for (const auto& [stored, shown] : documents) {
    invoice.carrier.document = QString::fromLatin1(stored);
    const QList<ReadBox> boxes = carrierBlock(false);
    EXPECT_EQ(valueOf(boxes.value(kCarrierCaptions.indexOf("CNPJ/CPF"))),
              QString::fromLatin1(shown))
        << stored;
  }
}

TEST_F(TaxAndCarrier, WithoutACarrierTheBoxesAreEmptyAndTheFreightIsTheEmitters) {
  const QList<ReadBox> boxes = carrierBlock(false);
  EXPECT_EQ(valueOf(boxes.value(1)), QStringLiteral("EMITENTE"));
  for (int empty : {0, 2, 5, 6, 7, 8, 9}) {
    EXPECT_TRUE(valueOf(boxes.value(empty)).trimmed().isEmpty())
        << kCarrierCaptions[empty].toStdString();
  }
}

}  // namespace
}  // namespace danfe
