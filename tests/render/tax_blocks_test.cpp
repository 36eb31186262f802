#include "lower_blocks_fixture.h"
#include "render/lower_blocks.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::Mark;

struct Box {
  const char* caption;
  double left;
  double width;
  int row;
};

const Box kImpostos[] = {
    {"Base de Cálculo do ICMS", 0, 0.2, 0},
    {"Valor do ICMS", 0.2, 0.2, 0},
    {"Base de Cálculo do ICMS Substituição", 0.4, 0.2, 0},
    {"Valor do ICMS Substituição", 0.6, 0.2, 0},
    {"Valor Total dos Produtos", 0.8, 0.2, 0},
    {"Desconto", 0, 0.16, 1},
    {"Frete", 0.16, 0.16, 1},
    {"Seguro", 0.32, 0.16, 1},
    {"Despesas Acessórias", 0.48, 0.16, 1},
    {"Valor do IPI", 0.64, 0.16, 1},
    {"Valor Total da Nota", 0.8, 0.2, 1},
};

const Box kTransportador[] = {
    {"Razão social", 0, 0.4, 0},    {"Frete por Conta", 0.4, 0.12, 0},
    {"Código ANTT", 0.52, 0.12, 0}, {"Placa do Veículo", 0.64, 0.12, 0},
    {"UF", 0.76, 0.06, 0},          {"CNPJ/CPF", 0.82, 0.18, 0},
    {"Endereço", 0, 0.45, 1},       {"Município", 0.45, 0.25, 1},
    {"UF", 0.7, 0.06, 1},           {"Inscrição Estadual", 0.76, 0.24, 1},
    {"Quantidade", 0, 0.15, 2},     {"Espécie", 0.15, 0.17, 2},
    {"Marca", 0.32, 0.17, 2},       {"Numeração", 0.49, 0.17, 2},
    {"Peso Bruto", 0.66, 0.17, 2},  {"Peso Líquido", 0.83, 0.17, 2},
};

class TaxAndCarrier : public test::LowerBlocks {
 protected:
  static constexpr int32_t kTop = 9000;

  int32_t leftOf(const Box& box) const { return X + part(box.left); }
  int32_t rightOf(const Box& box) const { return leftOf(box) + part(box.width); }
  int32_t rowTop(int row) { return kTop + int32_t(std::lround(lineHeightAt(7))) + 420 * row; }

  void expectBoxes(const Box* boxes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const Box& box = boxes[i];
      EXPECT_TRUE(hasBox(leftOf(box), rowTop(box.row), part(box.width), 420)) << box.caption;
    }
  }
  // The value written in the box (the mark of that text whose left end lies in it).
  std::optional<Mark> valueIn(const Box& box) {
    const double valueTop = rowTop(box.row) + 45 + lineHeightAt(6);
    for (const Mark& mark : target.texts()) {
      if (mark.fontSize == 8 && mark.x >= leftOf(box) - 1 && mark.x < rightOf(box) &&
          mark.y == valueTop) {
        return mark;
      }
    }
    return std::nullopt;
  }
};

TEST_F(TaxAndCarrier, PagesBeforeTheLastShowThePlaceholderInEveryTaxBox) {
  nota.totals.invoiceTotal = Money::fromInteger(1100);
  int32_t y = kTop;
  const int32_t next = drawTaxBlock(run, X, y, true);

  EXPECT_EQ(y, rowTop(0));
  EXPECT_EQ(next, y + 930);
  EXPECT_TRUE(target.findText(QStringLiteral("CÁLCULO DO IMPOSTO")));
  expectBoxes(kImpostos, std::size(kImpostos));
  for (const Box& box : kImpostos) {
    const auto value = valueIn(box);
    ASSERT_TRUE(value) << box.caption;
    EXPECT_EQ(value->text, QStringLiteral("x-x-x-x-x")) << box.caption;
    EXPECT_NEAR(value->x + value->width, rightOf(box) - 90, 0.01) << box.caption;
  }
  EXPECT_FALSE(target.findText(QStringLiteral("1100,00")));
}

TEST_F(TaxAndCarrier, TheLastPageShowsTheTotalsWithTheProductsWorkedOut) {
  nota.totals.invoiceTotal = Money::fromInteger(1100);
  nota.totals.discount = Money::fromInteger(50);
  nota.totals.freight = Money::fromInteger(100);
  nota.totals.insurance = Money::fromInteger(10);
  nota.totals.otherExpenses = Money::fromInteger(20);
  nota.totals.ipi = Money::fromText(QStringLiteral("33.3"));
  nota.totals.icmsBase = Money::fromInteger(-5);
  nota.totals.icms = Money::fromText(QStringLiteral("1234.5"));
  int32_t y = kTop;
  drawTaxBlock(run, X, y, false);

  const char* expected[] = {"-5,00",  "1234,50", "0,00",  "0,00",  "1020,00", "50,00",
                            "100,00", "10,00",   "20,00", "33,30", "1100,00"};
  for (std::size_t i = 0; i < std::size(kImpostos); ++i) {
    const auto value = valueIn(kImpostos[i]);
    ASSERT_TRUE(value) << kImpostos[i].caption;
    EXPECT_EQ(value->text, QString::fromUtf8(expected[i])) << kImpostos[i].caption;
    EXPECT_NEAR(value->x + value->width, rightOf(kImpostos[i]) - 90, 0.01);
  }
}

// The invoice total holds the services; the products total leaves them out.
TEST_F(TaxAndCarrier, TheProductsTotalLeavesTheServicesOut) {
  const std::pair<int32_t, const char*> lines[] = {{0, "469.5"}, {1, "500"}};
  for (const auto& [tipo, bruto] : lines) {
    InvoiceItem& item = addItem(QStringLiteral("I"));
    item.productType = tipo;
    item.grossValue = Money::fromText(QString::fromLatin1(bruto));
  }
  nota.totals.invoiceTotal = Money::fromText(QStringLiteral("969.5"));
  int32_t y = kTop;
  drawTaxBlock(run, X, y, false);

  EXPECT_EQ(valueIn(kImpostos[4])->text, QStringLiteral("469,50"));
  EXPECT_EQ(valueIn(kImpostos[10])->text, QStringLiteral("969,50"));
}

TEST_F(TaxAndCarrier, PagesBeforeTheLastKeepTheCarrierBoxesEmpty) {
  nota.carrier.name = QStringLiteral("TRANSPORTES RAPIDO LTDA");
  nota.carrier.document = QStringLiteral("11222333000181");
  nota.freightByRecipient = true;
  inputs.entries.vehiclePlate = QStringLiteral("ABC1234");
  int32_t y = kTop;
  const int32_t next = drawCarrierBlock(run, X, y, true);

  EXPECT_EQ(next, rowTop(0) + 1350);
  expectBoxes(kTransportador, std::size(kTransportador));
  QStringList captions{QStringLiteral("TRANSPORTADOR/VOLUMES TRANSPORTADOS")};
  for (const Box& box : kTransportador) captions.append(QString::fromUtf8(box.caption));
  EXPECT_EQ(texts(), captions) << "only the title and the sixteen captions";
}

TEST_F(TaxAndCarrier, TheLastPageShowsTheCarrierAndTheVolumes) {
  nota.carrier.name = QStringLiteral("TRANSPORTES RAPIDO LTDA");
  nota.carrier.document = QStringLiteral("11222333000181");
  nota.carrier.street = QStringLiteral("AV BRASIL");
  nota.carrier.number = QStringLiteral("100");
  nota.carrier.municipality = QStringLiteral("CAMPINAS");
  nota.carrier.state = QStringLiteral("SP");
  nota.carrier.stateRegistration = QStringLiteral("244123456119");
  nota.volumes.quantity = QStringLiteral("2");
  nota.volumes.kind = QStringLiteral("CAIXA");
  nota.volumes.grossWeight = QStringLiteral("1.234,5");
  nota.volumes.netWeight = QStringLiteral("12,5");
  nota.freightByRecipient = true;
  inputs.entries.vehiclePlate = QStringLiteral("ABC1234");
  inputs.entries.vehicleState = QStringLiteral("MG");
  inputs.entries.volumeMarks = QStringLiteral("ACME");
  inputs.entries.volumeNumbering = QStringLiteral("1 A 2");
  int32_t y = kTop;
  drawCarrierBlock(run, X, y, false);

  const char* expected[] = {"TRANSPORTES RAPIDO LTDA",
                            "DESTINATÁRIO",
                            nullptr,
                            "ABC1234",
                            "MG",
                            "11.222.333/0001-81",
                            nullptr /* address, below */,
                            "CAMPINAS",
                            "SP",
                            "244123456119",
                            "2",
                            "CAIXA",
                            "ACME",
                            "1 A 2",
                            "1.234,5",
                            "12,5"};
  for (std::size_t i = 0; i < std::size(kTransportador); ++i) {
    const Box& box = kTransportador[i];
    const auto value = valueIn(box);
    if (!expected[i]) continue;
    ASSERT_TRUE(value) << box.caption;
    EXPECT_EQ(value->text, QString::fromUtf8(expected[i])) << box.caption;
  }
  EXPECT_FALSE(valueIn(kTransportador[2])) << "the ANTT box stays empty";
  EXPECT_EQ(valueIn(kTransportador[6])->text, nota.carrier.addressLine());

  const Mark frete = text(QStringLiteral("DESTINATÁRIO"));
  EXPECT_NEAR(frete.x + frete.width / 2, leftOf(kTransportador[1]) + part(0.12) / 2.0, 0.01);
  EXPECT_EQ(valueIn(kTransportador[0])->x, leftOf(kTransportador[0]) + 90);
  const Mark bruto = text(QStringLiteral("1.234,5"));
  EXPECT_NEAR(bruto.x + bruto.width, rightOf(kTransportador[14]) - 90, 0.01);
}

// A carrier may be a person: eleven digits take the CPF mask, fourteen (letters too) the CNPJ's.
TEST_F(TaxAndCarrier, TheCarrierDocumentTakesTheMaskOfItsKind) {
  const std::pair<const char*, const char*> documents[] = {
      {"12345678909", "123.456.789-09"},
      {"11222333000181", "11.222.333/0001-81"},
      {"XT9CDVWJ000172", "XT.9CD.VWJ/0001-72"}};
  for (const auto& [stored, shown] : documents) {
    target.clear();
    nota.carrier.document = QString::fromLatin1(stored);
    int32_t y = kTop;
    drawCarrierBlock(run, X, y, false);
    const auto value = valueIn(kTransportador[5]);
    ASSERT_TRUE(value) << stored;
    EXPECT_EQ(value->text, QString::fromLatin1(shown)) << stored;
  }
}

TEST_F(TaxAndCarrier, WithoutACarrierTheBoxesAreEmptyAndTheFreightIsTheEmitters) {
  int32_t y = kTop;
  drawCarrierBlock(run, X, y, false);

  EXPECT_TRUE(target.findText(QStringLiteral("EMITENTE")));
  for (int empty : {0, 2, 5, 6, 7, 8, 9}) {
    const auto value = valueIn(kTransportador[empty]);
    EXPECT_TRUE(!value || value->text.trimmed().isEmpty())
        << kTransportador[empty].caption << " " << value->text.toStdString();
  }
}

}  // namespace
}  // namespace danfe
