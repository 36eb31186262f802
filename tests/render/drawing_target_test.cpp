#include "diagnostics/failure.h"
#include "render/painter_target.h"
#include "support/recording_target.h"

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
  paper->setOrientation(Orientation::Landscape);
  // The sheet lying sideways, laid out as tall as it stands upright and drawn at 595/842.
  EXPECT_NEAR(paper->scaleWidth(), 842 * 20 * 842 / 595.0, 1);
  EXPECT_NEAR(paper->scaleHeight(), 842 * 20, 1);
  EXPECT_NEAR(paper->twipsPerDot(), 2.4 * 842 / 595, 0.01);
  paper->print(QString(), true);
  paper->setOrientation(Orientation::Portrait);  // too late: the job is open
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
