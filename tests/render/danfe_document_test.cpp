#include "diagnostics/error_path.h"
#include "diagnostics/process_values.h"
#include "invoice/printable_invoice.h"
#include "render/danfe_document.h"
#include "render_fixture.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"
#include "support/recording_target.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::Mark;
using test::RecordingTarget;

// An ERP database with the invoice of link 1, and the documents of its invoices loaded as the
// print command loads them.
class RunOnDatabase : public ::testing::Test {
 protected:
  RunOnDatabase() : savedProcess_(processValues()) {
    fixture.openDbSistema();
    ProcessValues& process = processValues();
    process.sVersaoArvel = QStringLiteral("5.20.001");
    process.sVersaoDanfe = QStringLiteral("7.01.029");
    process.vOrientacao = DrawingTarget::kPortrait;
  }
  ~RunOnDatabase() override { processValues() = savedProcess_; }

  DanfeDocument documentOf(int32_t link) const {
    std::optional<PrintableInvoice> printable = loadPrintableInvoice(fixture.path(), link);
    EXPECT_TRUE(printable) << link;
    return DanfeDocument(danfeInputs(printable ? std::move(*printable) : PrintableInvoice{},
                                     processValues(), logBaseFolder()));
  }
  PrintResult printTo(RecordingTarget& paper, int32_t link = 1) const {
    return documentOf(link).printAll(paper);
  }
  static bool footerIn(const RecordingTarget& target) {
    return target
        .findText(QStringLiteral("Impresso por Arvel - Gestão Comercial Versão 5.20.001 - "
                                 "Tavira.dll Versão 7.01.029"))
        .has_value();
  }
  // The top edge of the widest box (the cut line is dotted): as wide as the usable width less
  // the two corners, in the run's line width.
  static std::optional<Mark> widestLine(const RecordingTarget& target) {
    std::optional<Mark> widest;
    for (const Mark& line : target.lines()) {
      if (line.drawStyle != DrawingTarget::kStyleSolid) continue;
      if (!widest || line.x2 - line.x > widest->x2 - widest->x) widest = line;
    }
    return widest;
  }

  test::ErpFixture fixture;
  test::MessageRecorder recorder;

 private:
  ProcessValues savedProcess_;
};

TEST_F(RunOnDatabase, TwentyFiveItemsToAPage) {
  const std::pair<int32_t, int16_t> cases[] = {{0, 1}, {25, 1}, {26, 2}, {51, 3}};
  for (const auto& [items, pages] : cases) {
    const int32_t link = 100 + items;
    fixture.addInvoice(link, items);
    RecordingTarget paper;
    const DanfeDocument document = documentOf(link);
    EXPECT_EQ(document.pageCount(paper, DanfeDocument::Surface::Paper), pages) << items;
    EXPECT_TRUE(paper.marks().isEmpty()) << "counting draws nothing";
    const PrintResult result = document.printAll(paper);
    ASSERT_TRUE(result.printed()) << items;
    EXPECT_EQ(result.pages, pages) << items;
    if (items == 51) {
      EXPECT_TRUE(paper.textsOnPage(3).contains(QStringLiteral("P051")));
      EXPECT_FALSE(paper.textsOnPage(3).contains(QStringLiteral("P050")))
          << "item 51 alone on page 3";
    }
  }
}

// The preview pages through the continuation sheets as well.
TEST_F(RunOnDatabase, CanvasShowsAContinuationSheet) {
  fixture.addInvoice(1, 3, {{QStringLiteral("Tipo"), 2}});
  fixture.builder().addInstallments(1, 60);
  RecordingTarget canvas(12000, 16500);
  const DanfeDocument document = documentOf(1);
  EXPECT_EQ(document.pageCount(canvas, DanfeDocument::Surface::Canvas), 2);
  EXPECT_TRUE(canvas.marks().isEmpty()) << "counting draws nothing";
  const PrintResult result = document.paintPage(2, canvas);
  EXPECT_TRUE(result.printed());
  EXPECT_EQ(result.pages, 2);
  EXPECT_TRUE(canvas.findText(QStringLiteral("Página 2/2")));
  EXPECT_TRUE(canvas.findText(QStringLiteral("DUPLICATAS (CONTINUAÇÃO)")));
  EXPECT_TRUE(canvas.findText(QStringLiteral("Dup: 1/12")))
      << "the first the FATURA box could not hold";
  EXPECT_TRUE(canvas.findText(QStringLiteral("Dup: 1/60")));
  EXPECT_FALSE(canvas.findText(QStringLiteral("Dup: 1/11"))) << "shown on page 1";
  EXPECT_TRUE(footerIn(canvas));
}

TEST_F(RunOnDatabase, PaperGetsEveryPageThenThePackingListAndTheEndOfTheJob) {
  fixture.addInvoice(1, 26);
  processValues().vOrientacao = DrawingTarget::kLandscape;
  RecordingTarget paper;
  const PrintResult result = printTo(paper);
  EXPECT_TRUE(result.printed());
  EXPECT_TRUE(result.failedRoutine.isEmpty());
  EXPECT_EQ(paper.pages(), 3) << "two DANFE pages and the packing list";
  EXPECT_TRUE(paper.ended());
  EXPECT_EQ(paper.orientation(), DrawingTarget::kLandscape);
  EXPECT_EQ(result.pages, 2);
  EXPECT_TRUE(result.packingList);
  EXPECT_TRUE(paper.textsOnPage(1).contains(QStringLiteral("Página 1/2")));
  EXPECT_TRUE(paper.textsOnPage(2).contains(QStringLiteral("Página 2/2")));
  EXPECT_FALSE(paper.textsOnPage(3).contains(QStringLiteral("DANFE")));
  // Paper metrics: corners of 90 and lines of 6 pixels across the usable width (11309).
  const std::optional<Mark> frame = widestLine(paper);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->x2 - frame->x, 11309 - 2 * 90);
  EXPECT_EQ(frame->drawWidth, 6);
  EXPECT_TRUE(footerIn(paper));
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(RunOnDatabase, TwoPartsShareTheSheetsEachOnceInOrderAndTheLastEndsWithThePackingList) {
  // Items → sheets; a part gets sheets only when each gets three at least, which the items
  // tell before the layout.
  const std::pair<int, int> cases[] = {{1, 1}, {125, 5}, {126, 6}, {175, 7}};
  for (const auto& [items, sheets] : cases) {
    const int32_t link = 300 + items;
    fixture.addInvoice(link, items);
    const DanfeDocument document = documentOf(link);
    EXPECT_EQ(document.partsWorthDrawing(2), sheets < 6 ? 1 : 2) << items;
    QStringList numbers;
    for (int index = 0; index < 2; ++index) {
      RecordingTarget paper;
      const PrintResult part = document.printPart(paper, {.index = index, .count = 2});
      ASSERT_TRUE(part.printed()) << items;
      EXPECT_EQ(part.pages, sheets) << items;
      EXPECT_EQ(part.drewNothing, index == 1 && sheets < 6) << items << " part " << index;
      if (part.drewNothing) continue;
      EXPECT_TRUE(paper.ended());
      const qsizetype before = numbers.size();
      static const QRegularExpression sheetNumber(QStringLiteral("^Página \\d+/\\d+$"));
      for (const Mark& text : paper.texts())
        if (sheetNumber.match(text.text).hasMatch()) numbers << text.text;
      const bool lastSheet = numbers.last() == QStringLiteral("Página %1/%1").arg(sheets);
      const int packingList = lastSheet && part.packingList ? 1 : 0;
      EXPECT_EQ(paper.pages(), numbers.size() - before + packingList) << items << " part " << index;
    }
    QStringList expected;
    for (int n = 1; n <= sheets; ++n) expected << QStringLiteral("Página %1/%2").arg(n).arg(sheets);
    EXPECT_EQ(numbers, expected) << items;
  }
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(RunOnDatabase, CanvasShowsOnlyTheChosenPage) {
  fixture.addInvoice(1, 60);
  RecordingTarget canvas(12000, 16500);
  const PrintResult result = documentOf(1).paintPage(2, canvas);
  EXPECT_TRUE(result.printed());
  EXPECT_EQ(result.pages, 3);
  EXPECT_EQ(canvas.clears(), 1);
  EXPECT_EQ(canvas.pages(), 1);
  EXPECT_FALSE(canvas.ended());
  EXPECT_TRUE(canvas.findText(QStringLiteral("Página 2/3")));
  EXPECT_FALSE(canvas.findText(QStringLiteral("Página 1/3")));
  // Canvas metrics: corners of 60 and lines of 1 pixel.
  const std::optional<Mark> frame = widestLine(canvas);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->x2 - frame->x, 12000 - 30 - 2 * 60);
  EXPECT_EQ(frame->drawWidth, 1);
}

// On a sheet too short for the ten-line additional data box, the box gives up its empty lines
// so that the footer stays on the sheet.
TEST_F(RunOnDatabase, TheAdditionalDataBoxShrinksToKeepTheFooterOnTheSheet) {
  fixture.addInvoice(1, 3);
  RecordingTarget tall;
  ASSERT_TRUE(printTo(tall).printed());
  ASSERT_TRUE(footerIn(tall));
  const double footerTop = tall.findText(QStringLiteral("Impresso por"), false)->y;
  RecordingTarget enough(11339, footerTop + 185);
  ASSERT_TRUE(printTo(enough).printed());
  EXPECT_EQ(enough.findText(QStringLiteral("Impresso por"), false)->y, footerTop);
  RecordingTarget shorter(11339, footerTop + 184);
  ASSERT_TRUE(printTo(shorter).printed());
  ASSERT_TRUE(footerIn(shorter));
  EXPECT_EQ(shorter.findText(QStringLiteral("Impresso por"), false)->y, footerTop - 184)
      << "one line less";
  EXPECT_TRUE(shorter.findText(QStringLiteral("Protocolo: "), false));
}

// The result says what failed: the first block the error path named when the job still got to
// its end, the run itself when the printer refused the end of the job.
TEST_F(RunOnDatabase, TheResultNamesWhatFailed) {
  fixture.addInvoice(1, 1);
  struct Case {
    bool refuseMarks;
    bool refuseEnd;
    PrintResult::Outcome outcome;
    const char* routine;
  };
  const Case cases[] = {
      {true, false, PrintResult::Outcome::BlockFailed, "Rotinas_Danfe.sImprimeBox"},
      {false, true, PrintResult::Outcome::RunFailed, "Impressao.sub_Imprimir_Danfe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    recorder.clear();
    test::RefusingPrinter printer(c.refuseMarks, c.refuseEnd);
    const PrintResult result = documentOf(1).printAll(printer);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.failedRoutine, c.routine);
    EXPECT_EQ(result.reachedEnd(), !c.refuseEnd);
    ASSERT_FALSE(recorder.texts().isEmpty());
    EXPECT_TRUE(
        recorder.texts().first().endsWith(QStringLiteral("(%1)").arg(QLatin1String(c.routine))))
        << "the operator saw the same routine first";
  }
}

// The plan composes the last DANFE page unseen before the run draws it: a block that fails on
// that page reaches the operator once, from the pass that draws it.
TEST_F(RunOnDatabase, ABlockThatFailsIsReportedOnce) {
  fixture.addInvoice(1, 1);
  fixture.builder().execute(
      QStringLiteral("UPDATE Tabela_Nota2 SET Desconto = 10, Valor = -10 WHERE Link = 1"));
  RecordingTarget paper;
  const PrintResult result = printTo(paper);
  EXPECT_EQ(result.outcome, PrintResult::Outcome::BlockFailed);
  EXPECT_EQ(result.failedRoutine, QStringLiteral("Impressao.func_Imprime_Danfe_Produtos"));
  EXPECT_EQ(recorder.texts().size(), 1) << recorder.texts().join(u'\n').toStdString();
}

class LogoLookup : public ::testing::Test {
 protected:
  LogoLookup() : savedCurrent_(QDir::currentPath()) { QDir::setCurrent(base.path()); }
  ~LogoLookup() override { QDir::setCurrent(savedCurrent_); }
  void writeLogo(const QString& folder, QSize size) {
    QDir(base.path()).mkpath(folder);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(base.file(folder + QStringLiteral("/LogoDanfe.jpg")), "JPG"));
  }

  test::TempBase base;

 private:
  QString savedCurrent_;
};

TEST_F(LogoLookup, DllsUnderTheWorkingFolderComesBeforeFundosUnderTheBase) {
  writeLogo(QStringLiteral("Fundos"), QSize(40, 20));
  const Logo underBase = findDanfeLogo(logBaseFolder());
  EXPECT_EQ(underBase.picture.size(), QSize(40, 20));
  EXPECT_EQ(underBase.Width, 600);
  EXPECT_EQ(underBase.Height, 300);
  writeLogo(QStringLiteral("Dlls"), QSize(10, 30));
  EXPECT_EQ(findDanfeLogo(logBaseFolder()).picture.size(), QSize(10, 30));
}

TEST_F(LogoLookup, LooksUnderTheWorkingFolderWithoutMovingTheLog) {
  writeLogo(QStringLiteral("Fundos"), QSize(40, 20));
  logBaseFolder().clear();
  const Logo logo = findDanfeLogo(logBaseFolder());
  EXPECT_TRUE(logBaseFolder().isEmpty()) << "the log's base folder is not the logo's to choose";
  EXPECT_EQ(logo.picture.size(), QSize(40, 20));
}

TEST_F(LogoLookup, MissingOrUnreadableLogoLeavesTheHeaderWithout) {
  EXPECT_FALSE(findDanfeLogo(logBaseFolder()).hasPicture());
  QDir(base.path()).mkpath(QStringLiteral("Fundos"));
  QFile broken(base.file(QStringLiteral("Fundos/LogoDanfe.jpg")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  EXPECT_FALSE(findDanfeLogo(logBaseFolder()).hasPicture());
}

}  // namespace
}  // namespace danfe
