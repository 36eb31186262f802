#include "render/drawing_primitives.h"
#include "render/text_lines.h"
#include "render_fixture.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::Mark;

class Primitives : public test::OnRecordingTarget {};

TEST_F(Primitives, BoxHasShortenedEdgesRoundCornersAndItalicCaption) {
  drawCaptionBox(run, 100, 200, 1000, 400, QStringLiteral("Emitente"));
  const QList<Mark> lines = target.lines();
  ASSERT_EQ(lines.size(), 4);
  const double edges[4][4] = {
      {190, 200, 1010, 200}, {100, 290, 100, 510}, {190, 600, 1010, 600}, {1100, 290, 1100, 510}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].x, edges[i][0]) << i;
    EXPECT_EQ(lines[i].y, edges[i][1]) << i;
    EXPECT_EQ(lines[i].x2, edges[i][2]) << i;
    EXPECT_EQ(lines[i].y2, edges[i][3]) << i;
    EXPECT_EQ(lines[i].drawWidth, 6) << i;
  }
  const QList<Mark> arcs = target.arcs();
  ASSERT_EQ(arcs.size(), 4);
  const double corners[4][3] = {
      {190, 290, 1.5708}, {1010, 290, 0}, {190, 510, 3.1416}, {1010, 510, 4.7124}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(arcs[i].x, corners[i][0]) << i;
    EXPECT_EQ(arcs[i].y, corners[i][1]) << i;
    EXPECT_NEAR(arcs[i].start, corners[i][2], 1e-9) << i;
    EXPECT_NEAR(arcs[i].span, 1.5708, 1e-3) << i;
    EXPECT_EQ(arcs[i].radius, 90) << i;
  }
  const auto caption = target.findText(QStringLiteral("Emitente"));
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->x, 190);
  EXPECT_EQ(caption->y, 245);
  EXPECT_TRUE(caption->italic);
  EXPECT_EQ(caption->fontSize, 6);
  EXPECT_EQ(target.currentX(), 190);
  EXPECT_FALSE(target.fontItalic());
}

TEST_F(Primitives, ValueSitsBelowTheCaptionOrAtTheTopWithoutOne) {
  drawValueBox(run, QStringLiteral("CEP"), QStringLiteral("01310-100"), Alignment::Left, 100, 200,
               2000, 420);
  drawValueBox(run, QString(), QStringLiteral("À VISTA"), Alignment::Left, 100, 1000, 2000, 420);
  target.setFontSize(6);
  const double captionLine = target.lineHeight();
  const auto below = target.findText(QStringLiteral("01310-100"));
  ASSERT_TRUE(below);
  EXPECT_EQ(below->x, 190);
  EXPECT_NEAR(below->y, 245 + captionLine, 1e-9);
  EXPECT_EQ(below->fontSize, 8);
  const auto alone = target.findText(QStringLiteral("À VISTA"));
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->y, 1045);
  EXPECT_EQ(target.texts().size(), 3) << "an empty caption prints nothing";
}

TEST_F(Primitives, ValueAlignmentIsComputedFromTheWholeValue) {
  target.setFontSize(8);
  const QString wide = QStringLiteral("VALOR MUITO LONGO PARA A CAIXA");
  const double full = target.textWidth(wide);
  drawValueBox(run, QStringLiteral("D"), QStringLiteral("12,50"), Alignment::Right, 0, 0, 1000,
               420);
  drawValueBox(run, QStringLiteral("C"), QStringLiteral("2"), Alignment::Centre, 0, 500, 1000, 420);
  QString cut = wide;
  drawValueBox(run, QStringLiteral("R"), cut, Alignment::Right, 500, 1000, 1000, 420);

  target.setFontSize(8);
  const auto right = target.findText(QStringLiteral("12,50"));
  EXPECT_NEAR(right->x + right->width, 1000 - 90, 1e-9);
  const auto centred = target.findText(QStringLiteral("2"));
  EXPECT_NEAR(centred->x + centred->width / 2, 500, 1e-9);
  const auto shortened = target.texts().last();
  EXPECT_NEAR(shortened.x, 500 + 1000 - full - 90, 1e-9) << "starts left of the box";
  EXPECT_LT(shortened.x, 500);
  EXPECT_LE(shortened.width, 1000 - 90);
  EXPECT_TRUE(wide.startsWith(shortened.text));
  EXPECT_EQ(cut, shortened.text) << "the caller's value is cut too";
}

TEST_F(Primitives, FitCutsFromTheRightOnlyWhenNeeded) {
  target.setFontSize(8);
  QString empty;
  EXPECT_EQ(fitToWidth(run, empty, 10), QString());
  QString fits = QStringLiteral("abc");
  EXPECT_EQ(fitToWidth(run, fits, 10000), QStringLiteral("abc"));
  const QString original = QStringLiteral("Nota Fiscal Eletrônica");
  QString longer = original;
  const QString fitted = fitToWidth(run, longer, 800);
  EXPECT_LE(target.textWidth(fitted), 800);
  EXPECT_GT(target.textWidth(original.left(fitted.size() + 1)), 800);
  EXPECT_EQ(longer, fitted);
}

TEST_F(Primitives, FitFindsTheLongestFittingBeginningAtEveryWidthAndLength) {
  target.setFontSize(8);
  const QString sample = QStringLiteral("Ilha W. Mármore & Cia iii MMM Ltda — 1.234,56 ");
  for (const QString& text : {sample, sample.repeated(2000)}) {
    const double whole = target.textWidth(text);
    for (int32_t width = -5; width < std::min(whole + 200, 6000.0); width += 37) {
      QString value = text;
      const QString fitted = fitToWidth(run, value, width);
      ASSERT_TRUE(text.startsWith(fitted)) << width;
      EXPECT_LE(target.textWidth(fitted), std::max(width, 0)) << width;
      if (fitted.size() < text.size()) {
        EXPECT_GT(target.textWidth(text.left(fitted.size() + 1)), width) << width;
      }
    }
  }
}

TEST_F(Primitives, PlacedTextsAreCutByAverageCharacterWidth) {
  target.setFontSize(8);
  const QString text = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
  const double full = target.textWidth(text);
  printLeft(run, text, 100, false, 0);
  EXPECT_EQ(target.texts().last().text, text);
  QString half = text;
  printLeft(run, half, 100, true, int32_t(full / 2));
  EXPECT_NEAR(half.size(), 10, 1);
  EXPECT_EQ(target.texts().last().x, 100);

  printRight(run, QStringLiteral("fim"), 5000, false, 0);
  EXPECT_NEAR(target.texts().last().x + target.texts().last().width, 5000, 1e-9);

  printCentred(run, QStringLiteral("meio"), false, 3000, 0);
  EXPECT_NEAR(target.texts().last().x + target.texts().last().width / 2, target.scaleWidth() / 2,
              1e-9);
  printCentred(run, QStringLiteral("coluna"), false, 3000, 1000);
  EXPECT_NEAR(target.texts().last().x + target.texts().last().width / 2, 2500, 1e-9);
}

TEST_F(Primitives, WrapSplitsAtLineFeedsFollowedByABlank) {
  target.setFontSize(8);
  const QString text = QStringLiteral("duas palavras\r\nmais ");
  EXPECT_EQ(countWrappedLines(run, text, 5000, true, false), 2);
  int32_t x = 100;
  target.setCurrentY(0);
  printWrapped(run, text, x, 300, 5000, true, false, 0);
  const QList<Mark> texts = target.texts();
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0].text, QStringLiteral("duas palavras"));
  EXPECT_EQ(texts[0].x, 100);
  EXPECT_EQ(texts[1].text, QStringLiteral("mais "));
  EXPECT_EQ(texts[1].x, 300);
  EXPECT_NEAR(texts[1].y, target.lineHeight(), 1e-9);
  EXPECT_EQ(x, 300);

  target.clear();
  printWrapped(run, QStringLiteral("linha\noutra "), 0, 0, 5000, true, false, 0);
  ASSERT_EQ(target.texts().size(), 2);
  EXPECT_EQ(target.texts()[0].text, QStringLiteral("linha")) << "a bare line feed costs no letter";

  WordReader words(QStringLiteral("a\nb c\nd"));
  EXPECT_EQ(words.next(), QStringLiteral("a\n"));
  EXPECT_EQ(words.next(), QStringLiteral("b "));
  EXPECT_EQ(words.next(), QStringLiteral("c\nd")) << "no blank after the line feed";
  EXPECT_EQ(words.next(), QString());
}

TEST_F(Primitives, WrapStopsAtItsMaximumAndCountsWhatItWouldPrint) {
  target.setFontSize(8);
  const QString paragraph = QString(QStringLiteral("palavra ")).repeated(40);
  const int16_t lines = countWrappedLines(run, paragraph, 2000, true, false);
  EXPECT_GT(lines, 3);
  printWrapped(run, paragraph, 0, 0, 2000, true, false, 0);
  EXPECT_EQ(target.texts().size(), lines);
  for (const Mark& mark : target.texts()) EXPECT_LT(mark.width, 2000);

  target.clear();
  printWrapped(run, paragraph, 0, 0, 2000, true, false, 1);
  EXPECT_EQ(target.texts().size(), 1);

  target.clear();
  EXPECT_EQ(countWrappedLines(run, paragraph, 2000, false, true), 2 * (lines - 1));
  printWrapped(run, paragraph, 0, 0, 2000, true, true, 3);
  EXPECT_EQ(target.texts().size(), 2) << "line, blank, line";
}

TEST_F(Primitives, EmptyTextIsOneEmptyLine) {
  target.setFontSize(8);
  EXPECT_EQ(countWrappedLines(run, QString(), 1000, true, false), 1);
  EXPECT_EQ(countWrappedLines(run, QString(), 1000, false, false), 0);
  target.setCurrentY(500);
  printWrapped(run, QString(), 0, 0, 1000, true, false, 0);
  EXPECT_TRUE(target.texts().isEmpty());
  EXPECT_NEAR(target.currentY(), 500 + target.lineHeight(), 1e-9);
}

TEST_F(Primitives, WideFirstWordCompletesAnEmptyFirstLine) {
  target.setFontSize(8);
  const QString word = QStringLiteral("Extraordinariamente ");
  EXPECT_EQ(countWrappedLines(run, word, 100, true, false), 2);
  target.setCurrentY(0);
  printWrapped(run, word, 0, 0, 100, true, false, 0);
  ASSERT_EQ(target.texts().size(), 1);
  EXPECT_NEAR(target.texts()[0].y, target.lineHeight(), 1e-9) << "printed on the second line";
}

TEST(Quantities, WholeNumbersWithoutDecimals) {
  const std::pair<double, const char*> cases[] = {
      {2, "2"},          {2.5, "2,500"}, {1234, "1.234"},         {0.0004, "0"},
      {1.9996, "2,000"}, {-2, "-2"},     {1234.5678, "1.234,568"}};
  for (const auto& [quantity, expected] : cases) {
    EXPECT_EQ(formatQuantity(quantity), QString::fromLatin1(expected)) << quantity;
  }
}

TEST(PrimitiveFailures, BoxOnARefusingPrinterReportsUnderItsOwnName) {
  test::TempBase base;
  test::MessageRecorder recorder;
  test::RefusingPrinter printer;
  const DanfeInputs inputs;
  RenderContext run(printer, inputs, false);
  drawCaptionBox(run, 0, 0, 100, 100, QStringLiteral("x"));
  ASSERT_EQ(recorder.texts().size(), 1);
  EXPECT_TRUE(recorder.texts()[0].startsWith(QStringLiteral("Ocorreu o erro 482 - ")));
  EXPECT_TRUE(recorder.texts()[0].endsWith(QStringLiteral("(Rotinas_Danfe.sImprimeBox)")));
  EXPECT_EQ(run.firstFailedRoutine, "Rotinas_Danfe.sImprimeBox");
}

}  // namespace
}  // namespace danfe
