#include "diagnostics/failure.h"
#include "paint/painter_target.h"
#include "render/pdf_target.h"
#include "support/pdf_words.h"
#include "support/recording_target.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::Mark;
using test::RecordingTarget;

TEST(DrawingTarget, PrintMovesTheCursorAlongOrDownOneLine) {
  RecordingTarget target;
  target.setFontSize(8);
  target.setCurrentX(100);
  target.setCurrentY(200);
  target.print(QStringLiteral("Nota Fiscal Eletrônica"), false);
  EXPECT_NEAR(target.currentX(), 100 + 1556.2, 0.5);
  EXPECT_DOUBLE_EQ(target.currentY(), 200);

  target.print(QStringLiteral("x"), true);
  EXPECT_DOUBLE_EQ(target.currentX(), 0);
  EXPECT_NEAR(target.currentY(), 200 + 184, 0.5);

  const std::size_t before = target.marks().size();
  target.print(QString(), true);
  EXPECT_EQ(std::size_t(target.marks().size()), before) << "the empty line leaves no mark";
  EXPECT_NEAR(target.currentY(), 200 + 2 * 184, 0.5);
}

TEST(DrawingTarget, LineHeightsDoNotDependOnTheDevice) {
  RecordingTarget target;
  const std::pair<double, double> sizes[] = {{5, 115}, {8, 184}, {10, 230}};
  for (const auto& [points, twips] : sizes) {
    target.setFontSize(points);
    EXPECT_NEAR(target.lineHeight(), twips, 0.5) << points;
  }
  for (int dpi : {96, 300}) {
    QImage image(100, 100, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    auto canvas = PainterTarget::forCanvas(image);
    canvas->setFontSize(8);
    EXPECT_NEAR(canvas->textWidth(QStringLiteral("Nota Fiscal Eletrônica")), 1556.2, 0.5) << dpi;
    EXPECT_NEAR(canvas->scaleWidth(), 100 * 1440.0 / dpi, 0.5) << dpi;
  }
}

// A text with characters Liberation Sans lacks is as wide as its runs in the faces that draw
// them (DejaVu Sans's ✓ is 0.838 of the em, the missing glyph it would otherwise show 0.365),
// and the canvas draws it that wide.
TEST(DrawingTarget, ATextTheFamilyLacksCharactersOfIsMeasuredAndDrawnInTheFallbackFace) {
  QImage image(400, 400, QImage::Format_RGB32);  // upright: drawn at full size
  image.setDotsPerMeterX(qRound(144 / 0.0254));  // ten twips to the pixel
  image.setDotsPerMeterY(qRound(144 / 0.0254));
  auto canvas = PainterTarget::forCanvas(image);
  for (const bool bold : {false, true}) {
    canvas->cls();
    canvas->setFontSize(10);  // 200 twips to the em
    canvas->setFontBold(bold);
    EXPECT_NEAR(canvas->textWidth(QStringLiteral("✓")), 0.838 * 200, 0.5) << bold;
    const QString text = QStringLiteral("OK ✓✓✓✓✓✓✓✓✓✓ ⌀");
    EXPECT_DOUBLE_EQ(canvas->textWidth(text), canvas->textWidth(QStringLiteral("OK ")) +
                                                  canvas->textWidth(QStringLiteral("✓✓✓✓✓✓✓✓✓✓")) +
                                                  canvas->textWidth(QStringLiteral(" ")) +
                                                  canvas->textWidth(QStringLiteral("⌀")))
        << bold;
    canvas->setCurrentX(500);
    canvas->setCurrentY(300);
    canvas->print(text, false);
    int right = 0;
    for (int row = 0; row < image.height(); ++row)
      for (int column = 0; column < image.width(); ++column)
        if (qGray(image.pixel(column, row)) < 128) right = std::max(right, column);
    // Within the overhang of the last glyph and a pixel of anti-aliasing.
    EXPECT_NEAR(right, (500 + canvas->textWidth(text)) / 10, 5) << bold;
  }
}

// A text is drawn straight the first time and from its kept shape after that: both must put
// every dot in the same place, in black and in the grey of the test-environment mark.
TEST(DrawingTarget, ATextDrawnAgainLandsWhereItLandedTheFirstTime) {
  QImage image(600, 100, QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(300 / 0.0254));
  image.setDotsPerMeterY(qRound(300 / 0.0254));
  auto canvas = PainterTarget::forCanvas(image);
  const auto drawn = [&](const QString& text, bool shaded) {
    canvas->cls();
    canvas->setFontSize(8);
    canvas->setCurrentX(37.5);
    canvas->setCurrentY(20.25);
    shaded ? canvas->printShaded(text) : canvas->print(text, false);
    return image.copy();
  };
  QImage blank(image.size(), image.format());
  blank.fill(Qt::white);
  const std::pair<QString, bool> cases[] = {{QStringLiteral("Nota Fiscal Eletrônica AV"), false},
                                            {QStringLiteral("SEM VALOR FISCAL"), true}};
  for (const auto& [text, shaded] : cases) {
    const QImage first = drawn(text, shaded);
    EXPECT_NE(first, blank) << text.toStdString();
    canvas->setFontSize(10);
    canvas->print(text, false);  // the same text in another font between the two
    EXPECT_EQ(drawn(text, shaded), first) << text.toStdString();
    EXPECT_EQ(drawn(text, shaded), first) << text.toStdString();
  }
}

// The marks across a sheet are as light on the canvas and the printer as in the PDF: the
// darkest dot of a mark is the light grey.
TEST(DrawingTarget, AShadedTextIsTheLightGrey) {
  QImage image(2400, 300, QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(300 / 0.0254));
  image.setDotsPerMeterY(qRound(300 / 0.0254));
  auto canvas = PainterTarget::forCanvas(image);
  canvas->cls();
  canvas->setFontSize(44);
  canvas->setFontBold(true);
  canvas->printShaded(QStringLiteral("SEM VALOR FISCAL"));
  int darkest = 255;
  for (int row = 0; row < image.height(); ++row)
    for (int column = 0; column < image.width(); ++column)
      darkest = std::min(darkest, qGray(image.pixel(column, row)));
  EXPECT_EQ(darkest, DrawingTarget::kShadedGrey);
}

// A text that reads up the page lies in an upright strip: the top of its line on x, from its
// start at y upwards as far as the text is long; on the canvas and in our own PDF alike.
TEST(DrawingTarget, UpwardTextLiesInAnUprightStripAboveItsStart) {
  const QString text = QStringLiteral("RECEBEMOS");
  constexpr double x = 1000;
  constexpr double y = 8000;
  QImage image(300, 1000, QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(144 / 0.0254));  // ten twips to the pixel
  image.setDotsPerMeterY(qRound(144 / 0.0254));
  auto canvas = PainterTarget::forCanvas(image);
  canvas->cls();
  canvas->setFontSize(10);
  const double width = canvas->textWidth(text);
  const double line = canvas->lineHeight();
  canvas->setCurrentX(5);
  canvas->setCurrentY(7);
  canvas->printUpward(x, y, text);
  EXPECT_EQ(canvas->currentX(), 5) << "the cursor stays";
  QRect ink;
  for (int row = 0; row < image.height(); ++row)
    for (int column = 0; column < image.width(); ++column)
      if (qGray(image.pixel(column, row)) < 128) ink |= QRect(column, row, 1, 1);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.left(), x / 10);
  EXPECT_LE(ink.right(), (x + line) / 10);
  EXPECT_LE(ink.bottom(), y / 10);
  EXPECT_GE(ink.top(), (y - width) / 10 - 1);
  EXPECT_GT(ink.height(), 0.9 * width / 10);

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("upward.pdf"));
  PdfTarget writer(FontFaces::installed(), PdfInfo{});
  writer.setFontSize(10);
  writer.printUpward(x, y, text);
  writer.endDoc();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(writer.takeFile());
  file.close();
  const test::Sheets sheets = test::readSheets(pdf);
  ASSERT_EQ(sheets.words.size(), 1);
  const test::Word& word = sheets.words.first();
  EXPECT_EQ(word.text, text);
  const double origin = 117 * 72.0 / 600;  // where the drawing starts on the sheet, in points
  EXPECT_NEAR(word.xMin, origin + x / 20, 1);
  EXPECT_LE(word.xMax, origin + (x + line) / 20 + 1);
  EXPECT_NEAR(word.yMax, origin + y / 20, 1);
  EXPECT_NEAR(word.yMax - word.yMin, width / 20, 1);
}

TEST(DrawingTarget, LineLeavesTheCursorAtItsEndAndArcsTurnCounterClockwise) {
  RecordingTarget target;
  target.setDrawWidth(6);
  target.setDrawStyle(DrawingTarget::kStyleDotted);
  target.line(10, 20, 300, 40);
  EXPECT_DOUBLE_EQ(target.currentX(), 300);
  EXPECT_DOUBLE_EQ(target.currentY(), 40);
  ASSERT_EQ(target.lines().size(), 1);
  EXPECT_EQ(target.lines()[0].drawWidth, 6);
  EXPECT_EQ(target.lines()[0].drawStyle, DrawingTarget::kStyleDotted);

  target.circle(0, 0, 90, 4.7124, 0);  // bottom-right corner: down to right
  target.circle(0, 0, 90, 1.5708, 3.1416);
  const QList<Mark> arcs = target.arcs();
  ASSERT_EQ(arcs.size(), 2);
  EXPECT_NEAR(arcs[0].span, 1.5708, 1e-3);
  EXPECT_NEAR(arcs[1].span, 1.5708, 1e-3);
}

TEST(DrawingTarget, RefusesAnyUnitButTwips) {
  RecordingTarget target;
  EXPECT_NO_THROW(target.setScaleMode(1));
  EXPECT_THROW(target.setScaleMode(3), Failure);
}

TEST(DrawingTarget, PaperOpensItsJobAtTheFirstMarkAndTurnsBeforeIt) {
  QTemporaryDir dir;
  QPdfWriter writer(dir.filePath(QStringLiteral("out.pdf")));
  writer.setResolution(600);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  auto paper = PainterTarget::forPaper(writer);
  paper->setOrientation(Orientation::Landscape, DrawingTarget::SidewaysFit::ShrunkUpright);
  // The sheet lying sideways, laid out as tall as it stands upright and drawn at 595/842.
  EXPECT_NEAR(paper->scaleWidth(), 842 * 20 * 842 / 595.0, 1);
  EXPECT_NEAR(paper->scaleHeight(), 842 * 20, 1);
  EXPECT_NEAR(paper->twipsPerDot(), 2.4 * 842 / 595, 0.01);
  paper->print(QString(), true);
  // Too late: the job is open.
  paper->setOrientation(Orientation::Portrait, DrawingTarget::SidewaysFit::ShrunkUpright);
  EXPECT_NEAR(paper->scaleWidth(), 842 * 20 * 842 / 595.0, 1);
  paper->print(QStringLiteral("a"), true);
  paper->newPage();
  EXPECT_DOUBLE_EQ(paper->currentY(), 0);
  paper->endDoc();
  EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("out.pdf"))).size(), 0);
  EXPECT_THROW(paper->print(QStringLiteral("b"), true), Failure) << "the job is over";
}

}  // namespace
}  // namespace danfe
