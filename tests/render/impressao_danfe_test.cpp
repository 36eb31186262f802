#include "diagnostics/process_values.h"
#include "diagnostics/rotinas_erros.h"
#include "render/impressao_danfe.h"
#include "render/render_values.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"
#include "support/recording_target.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::Mark;
using test::RecordingTarget;

// An ERP database with the invoice of link 1 as the run's invoice, and process values that
// restore themselves.
class RunOnDatabase : public ::testing::Test {
 protected:
  RunOnDatabase() : savedProcess_(processValues()), savedRender_(renderValues()) {
    fixture.openDbSistema();
    processValues().sPathNameDB = fixture.path();
    processValues().vLink = 1;
    processValues().sVersaoArvel = QStringLiteral("5.20.001");
    processValues().sVersaoDanfe = QStringLiteral("7.01.029");
    processValues().vOrientacao = 1;
  }
  ~RunOnDatabase() override {
    setCurrentPaper(nullptr);
    processValues() = savedProcess_;
    renderValues() = savedRender_;
  }

  bool printTo(RecordingTarget& paper) {
    setCurrentPaper(&paper);
    const bool done = sub_Imprimir_Danfe(false, nullptr);
    setCurrentPaper(nullptr);
    return done;
  }
  static bool footerIn(const RecordingTarget& target) {
    return target.findText(QStringLiteral("Impresso por Arvel - Gestão Comercial Versão 5.20.001 - "
                                          "Tavira.dll Versão 7.01.029"))
        .has_value();
  }

  test::ErpFixture fixture;
  test::MessageRecorder recorder;

 private:
  ProcessValues savedProcess_;
  RenderValues savedRender_;
};

TEST_F(RunOnDatabase, TwentyFiveItemsToAPage) {
  const std::pair<int32_t, int16_t> cases[] = {{0, 1}, {25, 1}, {26, 2}, {51, 3}};
  for (const auto& [items, pages] : cases) {
    const int32_t link = 100 + items;
    fixture.addInvoice(link, items);
    processValues().vLink = link;
    RecordingTarget paper;
    ASSERT_TRUE(printTo(paper)) << items;
    EXPECT_EQ(renderValues().vTotalPaginas, pages) << items;
    if (items == 51) {
      EXPECT_TRUE(paper.textsOnPage(3).contains(QStringLiteral("P051")));
      EXPECT_FALSE(paper.textsOnPage(3).contains(QStringLiteral("P050"))) << "item 51 alone on page 3";
    }
  }
}

// The preview pages through the continuation sheets as well.
TEST_F(RunOnDatabase, CanvasShowsAContinuationSheet) {
  fixture.addInvoice(1, 3, {{QStringLiteral("Tipo"), 2}});
  fixture.builder().addInstallments(1, 60);
  RecordingTarget canvas(12000, 16500);
  renderValues().vPagina = 2;
  EXPECT_TRUE(sub_Imprimir_Danfe(true, &canvas));
  EXPECT_EQ(renderValues().vTotalPaginas, 2);
  EXPECT_TRUE(canvas.findText(QStringLiteral("Página 2/2")));
  EXPECT_TRUE(canvas.findText(QStringLiteral("DUPLICATAS (CONTINUAÇÃO)")));
  EXPECT_TRUE(canvas.findText(QStringLiteral("Dup: 1/12"))) << "the first the FATURA box could not hold";
  EXPECT_TRUE(canvas.findText(QStringLiteral("Dup: 1/60")));
  EXPECT_FALSE(canvas.findText(QStringLiteral("Dup: 1/11"))) << "shown on page 1";
  EXPECT_TRUE(footerIn(canvas));
}

TEST_F(RunOnDatabase, PaperGetsEveryPageThenThePackingListAndTheEndOfTheJob) {
  fixture.addInvoice(1, 26);
  processValues().vOrientacao = 2;
  RecordingTarget paper;
  EXPECT_TRUE(printTo(paper));
  EXPECT_EQ(paper.pages(), 3) << "two DANFE pages and the packing list";
  EXPECT_TRUE(paper.ended());
  EXPECT_EQ(paper.orientation(), 2);
  EXPECT_EQ(renderValues().vTotalPaginas, 2);
  EXPECT_EQ(renderValues().vPagina, 3);
  EXPECT_TRUE(impressaoDanfe().vImprimeRomaneio);
  EXPECT_TRUE(paper.textsOnPage(1).contains(QStringLiteral("Página 1/2")));
  EXPECT_TRUE(paper.textsOnPage(2).contains(QStringLiteral("Página 2/2")));
  EXPECT_FALSE(paper.textsOnPage(3).contains(QStringLiteral("DANFE")));
  EXPECT_EQ(renderValues().vMargem, 90);
  EXPECT_EQ(renderValues().vEspessuraLinha, 6);
  EXPECT_EQ(renderValues().vLarguraUtil, 11309);
  EXPECT_EQ(impressaoDanfe().vAlturaLinha5, 115);
  EXPECT_EQ(impressaoDanfe().vAlturaLinha8, 184);
  EXPECT_TRUE(footerIn(paper));
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(RunOnDatabase, CanvasShowsOnlyTheChosenPage) {
  fixture.addInvoice(1, 60);
  RecordingTarget canvas(12000, 16500);
  renderValues().vPagina = 2;
  EXPECT_TRUE(sub_Imprimir_Danfe(true, &canvas));
  EXPECT_EQ(canvas.clears(), 1);
  EXPECT_EQ(canvas.pages(), 1);
  EXPECT_FALSE(canvas.ended());
  EXPECT_TRUE(canvas.findText(QStringLiteral("Página 2/3")));
  EXPECT_FALSE(canvas.findText(QStringLiteral("Página 1/3")));
  EXPECT_EQ(renderValues().vMargem, 60);
  EXPECT_EQ(renderValues().vEspessuraLinha, 1);
  EXPECT_EQ(renderValues().vPagina, 2);
}

// On a sheet too short for the ten-line additional data box, the box gives up its empty lines
// so that the footer stays on the sheet.
TEST_F(RunOnDatabase, TheAdditionalDataBoxShrinksToKeepTheFooterOnTheSheet) {
  fixture.addInvoice(1, 3);
  RecordingTarget tall;
  ASSERT_TRUE(printTo(tall));
  ASSERT_TRUE(footerIn(tall));
  const double footerTop = tall.findText(QStringLiteral("Impresso por"), false)->y;
  RecordingTarget enough(11339, footerTop + 185);
  ASSERT_TRUE(printTo(enough));
  EXPECT_EQ(enough.findText(QStringLiteral("Impresso por"), false)->y, footerTop);
  RecordingTarget shorter(11339, footerTop + 184);
  ASSERT_TRUE(printTo(shorter));
  ASSERT_TRUE(footerIn(shorter));
  EXPECT_EQ(shorter.findText(QStringLiteral("Impresso por"), false)->y, footerTop - 184) << "one line less";
  EXPECT_TRUE(shorter.findText(QStringLiteral("Protocolo: "), false));
}

TEST_F(RunOnDatabase, FailedLoadDrawsNothingAndOpensNoJob) {
  processValues().sPathNameDB = fixture.base().file(QStringLiteral("missing.db"));
  RecordingTarget paper;
  EXPECT_FALSE(printTo(paper));
  EXPECT_TRUE(paper.marks().isEmpty());
  EXPECT_FALSE(paper.ended());
  EXPECT_FALSE(recorder.texts().isEmpty()) << "the loader told the operator";
}

TEST_F(RunOnDatabase, PaperRunWithoutPrinterFails) {
  fixture.addInvoice(1, 1);
  EXPECT_FALSE(sub_Imprimir_Danfe(false, nullptr));
  ASSERT_EQ(recorder.texts().size(), 1);
  EXPECT_TRUE(recorder.texts()[0].startsWith(QStringLiteral("Ocorreu o erro 91 - ")));
  EXPECT_TRUE(recorder.texts()[0].endsWith(QStringLiteral("(Impressao.sub_Imprimir_Danfe)")));
}

class LogoLookup : public ::testing::Test {
 protected:
  LogoLookup() : savedCurrent_(QDir::currentPath()), savedLogo_(impressaoDanfe().Logotipo) {
    QDir::setCurrent(base.path());
  }
  ~LogoLookup() override {
    QDir::setCurrent(savedCurrent_);
    impressaoDanfe().Logotipo = savedLogo_;
  }
  void writeLogo(const QString& folder, QSize size) {
    QDir(base.path()).mkpath(folder);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(base.file(folder + QStringLiteral("/LogoDanfe.jpg")), "JPG"));
  }

  test::TempBase base;

 private:
  QString savedCurrent_;
  Logotipo savedLogo_;
};

TEST_F(LogoLookup, DllsUnderTheWorkingFolderComesBeforeFundosUnderTheBase) {
  writeLogo(QStringLiteral("Fundos"), QSize(40, 20));
  impressaoDanfe().Form_Load();
  EXPECT_EQ(impressaoDanfe().Logotipo.picture.size(), QSize(40, 20));
  EXPECT_EQ(impressaoDanfe().Logotipo.Width, 600);
  EXPECT_EQ(impressaoDanfe().Logotipo.Height, 300);
  writeLogo(QStringLiteral("Dlls"), QSize(10, 30));
  impressaoDanfe().Form_Load();
  EXPECT_EQ(impressaoDanfe().Logotipo.picture.size(), QSize(10, 30));
}

TEST_F(LogoLookup, LooksUnderTheWorkingFolderWithoutMovingTheLog) {
  writeLogo(QStringLiteral("Fundos"), QSize(40, 20));
  sPathBase().clear();
  impressaoDanfe().Form_Load();
  EXPECT_TRUE(sPathBase().isEmpty()) << "the log's base folder is not the logo's to choose";
  EXPECT_EQ(impressaoDanfe().Logotipo.picture.size(), QSize(40, 20));
}

TEST_F(LogoLookup, MissingOrUnreadableLogoLeavesTheHeaderWithout) {
  impressaoDanfe().Form_Load();
  EXPECT_FALSE(impressaoDanfe().Logotipo.hasPicture());
  QDir(base.path()).mkpath(QStringLiteral("Fundos"));
  QFile broken(base.file(QStringLiteral("Fundos/LogoDanfe.jpg")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  impressaoDanfe().Form_Load();
  EXPECT_FALSE(impressaoDanfe().Logotipo.hasPicture());
}

}  // namespace
}  // namespace danfe
