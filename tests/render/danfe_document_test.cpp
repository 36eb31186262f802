#include "render/danfe_document.h"
#include "render_fixture.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"
#include "support/print_inputs.h"
#include "support/recording_target.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::Mark;
using test::RecordingTarget;

// An ERP database with the invoice of link 1, and the documents of its invoices loaded as the
// print command loads them.
class RunOnDatabase : public ::testing::Test {
 protected:
  DanfeDocument documentOf(int32_t link, Orientation orientation = Orientation::Portrait) const {
    return DanfeDocument(test::databaseInputs(fixture.path(), link, orientation));
  }
  PrintResult printTo(RecordingTarget& paper, int32_t link = 1,
                      Orientation orientation = Orientation::Portrait) const {
    return documentOf(link, orientation).printAll(paper);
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
  RecordingTarget paper;
  const PrintResult result = printTo(paper, 1, Orientation::Landscape);
  EXPECT_TRUE(result.printed());
  EXPECT_TRUE(result.failedRoutine.isEmpty());
  EXPECT_EQ(paper.pages(), 3) << "two DANFE pages and the packing list";
  EXPECT_TRUE(paper.ended());
  EXPECT_EQ(paper.orientation(), Orientation::Landscape);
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

}  // namespace
}  // namespace danfe
