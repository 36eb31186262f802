#include "invoice/invoice.h"
#include "print_fixture.h"
#include "shell/preview_command.h"
#include "support/modal_answer.h"
#include "windows/preview_window.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::MessageRecorder;
using test::ModalAnswer;

constexpr int32_t kOnePageLink = 1;
constexpr int32_t kThreePagesLink = 2;

class PreviewCommand : public test::ErpDatabaseTest {
 protected:
  void addInvoices(ErpBuilder& erp) override {
    addInvoice(erp, kOnePageLink, 3);
    addInvoice(erp, kThreePagesLink, 60);
  }

  // Presses "Visualizar na tela" for the invoice; `answer` works the window while it is shown.
  void preview(int32_t link, const std::function<void(PreviewWindow&)>& answer) {
    const std::unique_ptr<InvoiceSession> session = loadedSession(link);
    ModalAnswer modal([&](QDialog& window) { answer(dynamic_cast<PreviewWindow&>(window)); });
    previewCommand(nullptr, *session, [&] {
      ++writeBacks_;
      return true;
    });
    EXPECT_EQ(modal.shown(), 1);
  }

  int writeBacks_ = 0;
};

// Which of "Primeira", "Anterior", "Próxima" and "Última" are enabled.
std::vector<bool> enabledButtons(const PreviewWindow& window) {
  std::vector<bool> enabled;
  for (int id = 1; id <= 4; ++id) enabled.push_back(window.pageButton(id)->isEnabled());
  return enabled;
}

bool blank(const QImage& sheet) {
  for (int y = 0; y < sheet.height(); y += 3)
    for (int x = 0; x < sheet.width(); x += 3)
      if (sheet.pixel(x, y) != qRgb(255, 255, 255)) return false;
  return true;
}

TEST_F(PreviewCommand, WritesBackThenShowsPageOneDrawnOnAModalWindow) {
  preview(kOnePageLink, [&](PreviewWindow& window) {
    EXPECT_EQ(writeBacks_, 1);
    EXPECT_TRUE(window.isModal());
    EXPECT_EQ(window.currentPage(), 1);
    EXPECT_EQ(window.pageCount(), 1);
    EXPECT_FALSE(blank(window.canvas().sheet()));
    EXPECT_EQ(enabledButtons(window), (std::vector<bool>{false, false, false, false}));
  });
  EXPECT_TRUE(MessageRecorder::current().texts().isEmpty())
      << MessageRecorder::current().texts().join('\n').toStdString();
}

TEST_F(PreviewCommand, PageButtonsWalkAThreePageInvoice) {
  struct Step {
    int press;
    int16_t page;
    std::vector<bool> enabled;
  };
  const Step steps[] = {
      {PreviewWindow::kNextPage, 2, {true, true, true, true}},
      {PreviewWindow::kLastPage, 3, {true, true, false, false}},
      {PreviewWindow::kPreviousPage, 2, {true, true, true, true}},
      {PreviewWindow::kFirstPage, 1, {false, false, true, true}},
  };
  preview(kThreePagesLink, [&](PreviewWindow& window) {
    EXPECT_EQ(window.pageCount(), 3);
    EXPECT_EQ(enabledButtons(window), (std::vector<bool>{false, false, true, true}));
    for (const Step& step : steps) {
      window.pageButton(step.press)->trigger();
      EXPECT_EQ(window.currentPage(), step.page);
      EXPECT_EQ(enabledButtons(window), step.enabled) << "after pressing " << step.press;
    }
  });
}

void wheel(PreviewWindow& window, int eighths) {
  const QPoint middle = window.rect().center();
  QWheelEvent event(middle, window.mapToGlobal(middle), QPoint(), QPoint(0, eighths), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&window, &event);
}

// Going on past a page's end shows the next page from its top, going back past its top the
// previous page from its bottom; Home and End go to the first and the last page.
TEST_F(PreviewCommand, WheelAndPageKeysTurnThePagesAtThePagesEnds) {
  preview(kThreePagesLink, [&](PreviewWindow& window) {
    window.setZoom(1);
    window.resize(600, 400);
    QScrollBar* bar = window.verticalBar();
    const auto key = [&](Qt::Key k) { return [&window, k] { QTest::keyClick(&window, k); }; };
    const auto bottom = -1;
    const struct {
      const char* what;
      std::function<void()> act;
      int16_t page;
      int value;  // -1: the page's bottom
    } steps[] = {
        {"Home", key(Qt::Key_Home), 1, 0},
        {"Page Down", key(Qt::Key_PageDown), 1, 400 - 26 - 60},
        {"End", key(Qt::Key_End), 3, bottom},
        {"Page Down on the last page's bottom", key(Qt::Key_PageDown), 3, bottom},
        {"Page Up", key(Qt::Key_PageUp), 3, -2},
        {"Home", key(Qt::Key_Home), 1, 0},
        {"Page Up on the first page's top", key(Qt::Key_PageUp), 1, 0},
        {"wheel up on the first page's top", [&] { wheel(window, 120); }, 1, 0},
        {"the next page button", [&] { window.pageButton(PreviewWindow::kNextPage)->trigger(); }, 2,
         0},
        {"Page Up on the top", key(Qt::Key_PageUp), 1, bottom},
        {"wheel down on the bottom", [&] { wheel(window, -120); }, 2, 0},
        {"wheel up on the top", [&] { wheel(window, 120); }, 1, bottom},
    };
    for (const auto& step : steps) {
      step.act();
      EXPECT_EQ(window.currentPage(), step.page) << step.what;
      if (step.value == bottom)
        EXPECT_EQ(bar->value(), bar->maximum()) << step.what;
      else if (step.value >= 0)
        EXPECT_EQ(bar->value(), step.value) << step.what;
      else
        EXPECT_LT(bar->value(), bar->maximum()) << step.what;
      EXPECT_FALSE(blank(window.canvas().sheet())) << step.what;
    }
  });
}

// Every press reloads the invoice: what changed in the database meanwhile is what is drawn.
TEST_F(PreviewCommand, EachPagePressRedrawsFromAFreshLoad) {
  preview(kThreePagesLink, [&](PreviewWindow& window) {
    const QImage page1 = window.canvas().sheet().copy();
    connection_.execute(
        QStringLiteral("UPDATE Tabela_Cli SET Nome = 'OUTRO NOME' WHERE Codigo = 1"));
    window.pageButton(PreviewWindow::kNextPage)->trigger();
    const QImage page2 = window.canvas().sheet().copy();
    EXPECT_NE(page1, page2);
    EXPECT_FALSE(blank(page2));

    // Page 1 again, drawn with the name stored since: not the picture it showed first.
    window.pageButton(PreviewWindow::kFirstPage)->trigger();
    EXPECT_NE(window.canvas().sheet(), page1) << "page 1 drawn from the first load";
    EXPECT_FALSE(blank(window.canvas().sheet()));
  });
}

// A key the ERP changed after the window loaded the invoice is checked again: a key of another
// invoice is not drawn.
TEST_F(PreviewCommand, AKeyChangedSinceTheLoadIsCheckedAgain) {
  preview(kThreePagesLink, [&](PreviewWindow& window) {
    const QImage page1 = window.canvas().sheet().copy();
    EXPECT_FALSE(blank(page1));
    connection_.execute(QStringLiteral("UPDATE Tabela_Nota1 SET ChaveNFe = "
                                       "(SELECT ChaveNFe FROM Tabela_Nota1 WHERE Link = ?) "
                                       "WHERE Link = ?"),
                        {kOnePageLink, kThreePagesLink});
    MessageRecorder::current().clear();
    window.pageButton(PreviewWindow::kNextPage)->trigger();
    EXPECT_EQ(window.canvas().sheet(), page1) << "the canvas stays as it was";
    EXPECT_EQ(MessageRecorder::current().texts(),
              QStringList{"A chave da NFe não pertence a esta nota."});
  });
}

}  // namespace
}  // namespace danfe
