#include "lower_blocks_fixture.h"
#include "render/drawing_primitives.h"
#include "render/lower_blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace danfe {
namespace {

using test::Mark;

class IssqnAndAdditionalData : public test::LowerBlocks {
 protected:
  static constexpr int32_t kTop = 12000;
  static constexpr int32_t kHalf = 5654;  // W x 0.5, the half to even

  int32_t rowTop() { return kTop + int32_t(std::lround(lineHeightAt(7))); }
  double firstTextLine() { return rowTop() + 45 + lineHeightAt(6); }

  // The lines of the complementary information by their place in the box ("" for an empty one).
  QStringList textLines() {
    std::map<long, QString> byLine;
    long last = -1;
    for (const Mark& mark : target.texts()) {
      if (mark.x != X + 90 || mark.fontSize != 8 || mark.text.trimmed().isEmpty()) continue;
      EXPECT_FALSE(mark.bold);
      const long line = std::lround((mark.y - firstTextLine()) / 184.0);
      byLine[line] = mark.text.trimmed();
      last = std::max(last, line);
    }
    QStringList lines;
    for (long line = 0; line <= last; ++line)
      lines.append(byLine.count(line) ? byLine[line] : QString());
    return lines;
  }
};

TEST_F(IssqnAndAdditionalData, TheIssqnBoxesShowTheServicesOnTheLastPageOnly) {
  Emitter::Details dados{};
  dados.municipalRegistration = QStringLiteral("4455667");
  inputs.emitter = Emitter(dados);
  const std::pair<int32_t, int> lines[] = {{1, 500}, {0, 1000}, {1, 250}};
  for (const auto& [tipo, bruto] : lines) {
    InvoiceItem& item = addItem(QStringLiteral("S"));
    item.productType = tipo;
    item.grossValue = Money::fromInteger(bruto);
    item.netValue = Money::fromInteger(bruto - 10);
  }
  nota.totals.issqnBase = Money::fromInteger(750);
  nota.totals.issqn = Money::fromText(QStringLiteral("37.5"));
  const char* const captions[] = {"Inscrição Municipal", "Valor Total dos Serviços",
                                  "Base de Cálculo do ISSQN", "Valor do ISSQN"};

  for (bool blank : {true, false}) {
    target.clear();
    int32_t y = kTop;
    EXPECT_EQ(drawIssqnBlock(run, X, y, blank), rowTop() + 510);
    EXPECT_EQ(y, rowTop());
    const char* const values[] = {"4455667", "750,00", "750,00", "37,50"};
    for (int i = 0; i < 4; ++i) {
      const int32_t left = X + part(0.25 * i);
      EXPECT_TRUE(hasBox(left, rowTop(), part(0.25), 420)) << captions[i];
      EXPECT_TRUE(target.findText(QString::fromUtf8(captions[i])));
      std::optional<Mark> value;
      for (const Mark& mark : target.texts()) {
        if (mark.fontSize == 8 && mark.x > left && mark.x < left + part(0.25)) value = mark;
      }
      ASSERT_TRUE(value) << captions[i];
      EXPECT_EQ(value->text, blank ? QStringLiteral("x-x-x-x-x") : QString::fromUtf8(values[i]))
          << captions[i] << (blank ? " on a page before the last" : " on the last page");
      EXPECT_NEAR(value->x + value->width, left + part(0.25) - 90, 0.01);
    }
  }
}

TEST_F(IssqnAndAdditionalData, TheTextCarriesTheProtocolOnTheLastPageAndThePageElsewhere) {
  struct Case {
    const char* dados;
    const char* protocolo;
    bool blank;
    QStringList lines;
  } const cases[] = {
      {"", "", false, {}},
      {"LINHA UM\r\nLINHA DOIS",
       "135240000012345",
       false,
       {"LINHA UM", "LINHA DOIS", "Protocolo: 135240000012345"}},
      {"", "135240000012345", false, {"", "Protocolo: 135240000012345"}},
      {"LINHA UM\r\n", "135240000012345", false, {"LINHA UM", "Protocolo: 135240000012345"}},
      {"LINHA UM", "", false, {"LINHA UM"}},
      {"NAO APARECE", "135240000012345", true, {"Página 2/3. Continua..."}},
  };
  run.pageCount = 3;
  for (const Case& c : cases) {
    target.clear();
    nota.additionalData = QString::fromUtf8(c.dados);
    nota.authorizationProtocol = QString::fromUtf8(c.protocolo);
    int32_t y = kTop;
    const int32_t next = drawAdditionalDataBlock(run, X, y, c.blank, c.blank ? 2 : 3);

    EXPECT_EQ(textLines(), c.lines) << c.dados << " / " << c.protocolo;
    EXPECT_EQ(y, rowTop());
    EXPECT_EQ(next, rowTop() + 10 * 184 + 90) << "at least ten lines high";
    EXPECT_TRUE(hasBox(X, rowTop(), kHalf, 10 * 184));
    EXPECT_TRUE(hasBox(X + kHalf, rowTop(), kHalf, 10 * 184));
    EXPECT_TRUE(target.findText(QStringLiteral("Informações Complementares")));
    EXPECT_TRUE(target.findText(QStringLiteral("Reservado ao Fisco")));
    EXPECT_EQ(target.fontSize(), 6);
  }
}

TEST_F(IssqnAndAdditionalData, ALongTextMakesBothBoxesAsHighAsItsLines) {
  QStringList lines;
  for (int n = 1; n <= 12; ++n) lines.append(QStringLiteral("LINHA %1").arg(n));
  // The last two lines come from wrapping a text wider than the box.
  const QString wide = QStringLiteral("PALAVRA ").repeated(10).trimmed();
  nota.additionalData = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + wide;
  int32_t y = kTop;
  target.setFontSize(8);
  const int wrapped =
      12 + countWrappedLines(run, wide + QLatin1Char(' '), int32_t(W * 0.5 - 180), true, false);
  ASSERT_EQ(wrapped, 14) << "the fixture text wraps to two lines";
  const int32_t next = drawAdditionalDataBlock(run, X, y, false, 1);

  EXPECT_EQ(next, rowTop() + 14 * 184 + 90);
  EXPECT_TRUE(hasBox(X, rowTop(), kHalf, 14 * 184));
  EXPECT_TRUE(hasBox(X + kHalf, rowTop(), kHalf, 14 * 184));
  EXPECT_EQ(textLines().size(), 14);
}

// What the box cannot hold above the footer continues elsewhere: the box fills the room there
// is, says where the rest goes and closes with the protocol; nothing is dropped.
TEST_F(IssqnAndAdditionalData, TextBeyondTheRoomAboveTheFooterContinues) {
  QStringList lines;
  for (int n = 1; n <= 40; ++n) lines.append(QStringLiteral("LINHA %1").arg(n));
  nota.additionalData = lines.join(QStringLiteral("\r\n"));
  nota.authorizationProtocol = QStringLiteral("135240000012345");
  const int32_t room = (int32_t(std::ceil(target.scaleHeight() - 30 - 184)) - 1 - rowTop()) / 184;
  ASSERT_LT(room, 40);
  int32_t y = kTop;
  const int32_t next = drawAdditionalDataBlock(run, X, y, false, 1);

  EXPECT_EQ(next, rowTop() + room * 184 + 90);
  EXPECT_LT(next - 60 + 184, target.scaleHeight()) << "the footer keeps its line";
  QStringList shown = lines.mid(0, room - 3);
  shown << QStringLiteral("Continua...") << QStringLiteral("Protocolo: 135240000012345");
  EXPECT_EQ(textLines(), shown);
  QStringList continued;
  for (const QString& line : continuedAdditionalData(run, rowTop())) continued << line.trimmed();
  EXPECT_EQ(continued, lines.mid(room - 3));
}

}  // namespace
}  // namespace danfe
