#include "lower_blocks_fixture.h"
#include "render/drawing_primitives.h"
#include "render/lower_blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace danfe {
namespace {

using test::Mark;

const QStringList kIssqnCaptions = {"Inscrição Municipal", "Valor Total dos Serviços",
                                    "Base de Cálculo do ISSQN", "Valor do ISSQN"};

class IssqnAndAdditionalData : public test::LowerBlocks {
 protected:
  static constexpr int32_t kTop = 12000;

  // Draws the additional data and checks its frame: the title above two boxes side by side
  // across the sheet, of equal width and height, the complementary information on the left and
  // the tax office's space on the right, `height` high (unless -1), every text inside them, and
  // the next block a margin below.  Answers the left box.
  QRectF drawnAdditionalData(bool blank, int16_t page, int32_t height) {
    target.clear();
    int32_t y = kTop;
    const int32_t next = drawAdditionalDataBlock(run, X, y, blank, page);
    EXPECT_GT(y, text(QStringLiteral("DADOS ADICIONAIS")).y);
    const QList<double> edges = expectStackedRows(X, 1);
    const QList<ReadBox> boxes = boxesInReadingOrder();
    EXPECT_EQ(boxes.size(), 2);
    const QRectF left = boxes.value(0).frame;
    const QRectF right = boxes.value(1).frame;
    EXPECT_EQ(left.top(), y);
    EXPECT_NEAR(left.width(), right.width(), 1);
    EXPECT_EQ(left.height(), right.height());
    if (height >= 0) {
      EXPECT_EQ(left.height(), height);
    }
    EXPECT_EQ(next, edges.value(1) + run.margin);
    expectLaidOut(X, y, edges.value(1), QStringLiteral("DADOS ADICIONAIS"));
    EXPECT_EQ(boxes.value(0).caption(), QStringLiteral("Informações Complementares"));
    EXPECT_EQ(captions(boxes.mid(1)), QStringList{"Reservado ao Fisco"}) << "nothing else there";
    EXPECT_EQ(target.fontSize(), 6);
    return left;
  }

  // The lines of the complementary information by their place under the caption ("" for an
  // empty one), each a line below the one before and set against the box's left.
  QStringList textLines(const QRectF& box) {
    const Mark caption = text(QStringLiteral("Informações Complementares"));
    const double firstLine = caption.y + lineHeightAt(caption.fontSize);
    std::map<long, QString> byLine;
    long last = -1;
    for (const Mark& mark : target.texts()) {
      if (mark.fontSize != 8 || mark.text.trimmed().isEmpty() || !box.contains(mark.x, mark.y))
        continue;
      EXPECT_FALSE(mark.bold);
      expectLeftIn(mark, box);
      const double place = (mark.y - firstLine) / run.lineHeight8;
      const long line = std::lround(place);
      EXPECT_NEAR(place, line, 0.01) << mark.text.toStdString();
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
  Emitter::Details details{};
  details.municipalRegistration = QStringLiteral("4455667");
  inputs.emitter = Emitter(details);
  const std::pair<int32_t, int> lines[] = {{1, 500}, {0, 1000}, {1, 250}};
  for (const auto& [productType, gross] : lines) {
    InvoiceItem& item = addItem(QStringLiteral("S"));
    item.productType = productType;
    item.grossValue = Money::fromInteger(gross);
    item.netValue = Money::fromInteger(gross - 10);
  }
  invoice.totals.issqnBase = Money::fromInteger(750);
  invoice.totals.issqn = Money::fromText(QStringLiteral("37.5"));

  for (bool blank : {true, false}) {
    const QList<ReadBox> boxes = drawnCaptionedBlock(
        &drawIssqnBlock, kTop, blank, QStringLiteral("CÁLCULO DO ISSQN"), kIssqnCaptions, 1);
    EXPECT_EQ(valuesAtTheRight(boxes), blank
                                           ? QStringList(4, "x-x-x-x-x")
                                           : QStringList({"4455667", "750,00", "750,00", "37,50"}))
        << (blank ? "on a page before the last" : "on the last page");
  }
}

TEST_F(IssqnAndAdditionalData, TheTextCarriesTheProtocolOnTheLastPageAndThePageElsewhere) {
  struct Case {
    const char* details;
    const char* protocol;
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
    invoice.additionalData = QString::fromUtf8(c.details);
    invoice.authorizationProtocol = QString::fromUtf8(c.protocol);
    const QRectF box =
        drawnAdditionalData(c.blank, c.blank ? 2 : 3, 10 * run.lineHeight8);  // ten lines at least
    EXPECT_EQ(textLines(box), c.lines) << c.details << " / " << c.protocol;
  }
}

// The lines begin under the caption, which the height counts.
TEST_F(IssqnAndAdditionalData, ALongTextMakesBothBoxesAsHighAsItsLinesUnderTheCaption) {
  QStringList lines;
  for (int n = 1; n <= 12; ++n) lines.append(QStringLiteral("LINHA %1").arg(n));
  // The last two lines come from wrapping a text wider than the box.
  const QString wide = QStringLiteral("PALAVRA ").repeated(10).trimmed();
  invoice.additionalData = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + wide;
  target.setFontSize(8);
  const int wrapped =
      12 + countWrappedLines(run, wide + QLatin1Char(' '), int32_t(W * 0.5 - 180), true, false);
  ASSERT_EQ(wrapped, 14) << "the fixture text wraps to two lines";
  const QRectF box = drawnAdditionalData(false, 1, captionDepth(run) + 14 * run.lineHeight8);
  EXPECT_EQ(textLines(box).size(), 14);
  double lastLine = 0;
  for (const Mark& mark : target.texts())
    if (mark.fontSize == 8 && mark.text.contains(QStringLiteral("PALAVRA")))
      lastLine = std::max(lastLine, mark.y);
  EXPECT_LE(lastLine + run.lineHeight8, box.bottom()) << "the last line inside the frame";
}

// What the box cannot hold above the footer continues elsewhere: the box fills the room there
// is, says where the rest goes and closes with the protocol; nothing is dropped.
TEST_F(IssqnAndAdditionalData, TextBeyondTheRoomAboveTheFooterContinues) {
  QStringList lines;
  for (int n = 1; n <= 40; ++n) lines.append(QStringLiteral("LINHA %1").arg(n));
  invoice.additionalData = lines.join(QStringLiteral("\r\n"));
  invoice.authorizationProtocol = QStringLiteral("135240000012345");
  const QRectF box = drawnAdditionalData(false, 1, -1);
  const auto room = qsizetype(box.height() / run.lineHeight8);
  ASSERT_LT(room, 40);
  EXPECT_EQ(box.height(), room * run.lineHeight8) << "whole lines";
  // The box takes every line there is room for above the footer's line, and no more.
  const double footer = std::ceil(target.scaleHeight() - 30 - run.lineHeight8) - 1;
  EXPECT_LE(box.bottom(), footer);
  EXPECT_GT(box.bottom() + run.lineHeight8, footer);
  QStringList shown = lines.mid(0, room - 3);
  shown << QStringLiteral("Continua...") << QStringLiteral("Protocolo: 135240000012345");
  EXPECT_EQ(textLines(box), shown);
  QStringList continued;
  for (const QString& line : continuedAdditionalData(run, int32_t(box.top())))
    continued << line.trimmed();
  EXPECT_EQ(continued, lines.mid(room - 3));
}

}  // namespace
}  // namespace danfe
