#include "render/box_rows.h"
#include "render/cell_fit.h"
#include "render_fixture.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::Mark;

class CellFit : public test::OnRecordingTarget {};

// One rule for every text that may outgrow its cell: its own size, a smaller one down to the
// floor, wrapped at the floor, and the rest, as written, for the additional data.
TEST_F(CellFit, ShrinksThenWrapsThenLeavesTheRestWhole) {
  const QString words = QStringLiteral(
      "PALAVRA01 PALAVRA02 PALAVRA03 PALAVRA04 PALAVRA05 "
      "PALAVRA06 PALAVRA07 PALAVRA08 PALAVRA09 PALAVRA10");
  const struct {
    const char* name;
    QString text;
    int32_t width;
    double size;
    int lines;
    bool rest;
  } cases[] = {
      {"fits", QStringLiteral("CURTO"), 2000, 8, 1, false},
      {"shrinks", words.left(29), 2500, 0, 1, false},
      {"wraps", words, 1500, kSmallestTextSize, 2, true},
      {"one word wider than the cell", QStringLiteral("X").repeated(80), 600, kSmallestTextSize, 2,
       true},
      {"line feed", QStringLiteral("A\r\nB"), 2000, kSmallestTextSize, 2, false},
  };
  for (const auto& c : cases) {
    const FittedText fit = fitText(run, c.text, 8, c.width, 2);
    if (c.size > 0) {
      EXPECT_EQ(fit.size, c.size) << c.name;
    } else {
      EXPECT_TRUE(fit.size < 8 && fit.size > kSmallestTextSize) << fit.size;
    }
    EXPECT_EQ(fit.lines.size(), c.lines) << c.name;
    EXPECT_EQ(!fit.rest.isEmpty(), c.rest) << c.name;
    target.setFontSize(fit.size);
    for (const QString& line : fit.lines)
      EXPECT_LE(target.textWidth(line), c.width) << c.name << ": " << line.toStdString();
    QString joined = fit.lines.join(QString()) + fit.rest;
    EXPECT_EQ(joined.remove(QLatin1Char(' ')).remove(QStringLiteral("\r\n")),
              QString(c.text).remove(QLatin1Char(' ')).remove(QStringLiteral("\r\n")))
        << c.name << ": nothing lost";
  }
}

// A value too wide for its box is drawn small inside it, and while the plan measures, what the
// box cannot hold is kept once with the block's name and the box's caption, however often the
// box is drawn.
TEST_F(CellFit, ABoxKeepsItsValueInsideAndNotesTheRestOnce) {
  const QString value = QStringLiteral("LOGRADOURO ").repeated(20).trimmed();
  const CaptionedBox box{QStringLiteral("Endereço"), value, 100, 2000, Alignment::Left};
  run.measuring = true;
  drawBoxRow(run, QStringLiteral("DESTINATÁRIO"), 1000, 420, {box});
  target.setFontSize(kSmallestTextSize);
  QString shown;
  for (const Mark& mark : target.texts()) {
    if (!mark.text.startsWith(QStringLiteral("LOGRADOURO"))) continue;
    EXPECT_EQ(mark.fontSize, kSmallestTextSize);
    EXPECT_GE(mark.x, 100);
    EXPECT_LE(mark.y + target.lineHeight(), 1000 + 420) << "inside the box";
    shown += mark.text;
  }
  drawBoxRow(run, QStringLiteral("DESTINATÁRIO"), 5000, 420, {box});
  ASSERT_EQ(run.plan.continuedTexts.size(), 1) << "noted once";
  const QString& note = run.plan.continuedTexts[0];
  ASSERT_TRUE(
      note.startsWith(QStringLiteral("DESTINATÁRIO - Endereço (continuação): LOGRADOURO")));
  const QString rest = note.section(QStringLiteral(": "), 1);
  EXPECT_EQ(QString(shown + rest).remove(QLatin1Char(' ')),
            QString(value).remove(QLatin1Char(' ')));
}

}  // namespace
}  // namespace danfe
