#include "styling/form_metrics.h"
#include "windows/icon_store.h"
#include "windows/preview_window.h"
#include "windows/printers.h"

#include <QAction>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>

#include <gtest/gtest.h>

namespace danfe {
namespace {

class PreviewWindowView : public ::testing::Test {
 protected:
  void SetUp() override { setCurrentPrinterName("Impressora que não existe"); }
  void TearDown() override { setCurrentPrinterName({}); }

  int px(int twips) const { return twipsToPixels(twips, &window_); }
  // An A4 portrait sheet (595 x 842 points), the page of a program without a printer.
  QSize a4Pixels() const { return QSize(px(595 * 20), px(842 * 20)); }
  int barWidth() const { return window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
  int menu() const { return px(390); }
  QSize canvas() { return window_.canvas().size(); }

  PreviewWindow window_;
};

TEST_F(PreviewWindowView, CanvasIsAFullSizeSheetBelowTheToolbarBand) {
  EXPECT_EQ(window_.windowTitle(), "Visualização da Danfe");
  EXPECT_EQ(canvas(), a4Pixels());
  EXPECT_EQ(window_.canvas().sheet().size(), a4Pixels());
  EXPECT_EQ(window_.canvas().sheet().pixel(10, 10), qRgb(255, 255, 255));
  EXPECT_EQ(window_.canvas().pos(), QPoint(0, menu()));
  EXPECT_EQ(window_.toolbarBand()->height(), menu());
  EXPECT_EQ(window_.horizontalBar()->singleStep(), px(15));
  EXPECT_EQ(window_.horizontalBar()->pageStep(), px(1500));
  EXPECT_EQ(window_.verticalBar()->singleStep(), px(15));
  EXPECT_EQ(window_.verticalBar()->pageStep(), px(1500));
}

TEST_F(PreviewWindowView, CanvasTakesTheOrientationOfThePrintRun) {
  const std::pair<std::optional<Orientation>, QSize> cases[] = {
      {std::nullopt, a4Pixels()},
      {Orientation::Portrait, a4Pixels()},
      {Orientation::Landscape, a4Pixels().transposed()}};
  for (const auto& [orientation, expected] : cases)
    EXPECT_EQ(PreviewWindow(nullptr, {}, orientation).canvas().size(), expected)
        << "orientation " << (orientation ? int(*orientation) : -1);
}

// The test screen is narrower than an A4 page plus 720 twips.
TEST_F(PreviewWindowView, OnANarrowScreenTheWindowIsAsWideAsTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  ASSERT_LT(screen.width(), a4Pixels().width() + px(720));
  EXPECT_EQ(window_.width(), screen.width());
  EXPECT_EQ(window_.height(), qRound(screen.height() * 0.9));
  window_.show();
  EXPECT_TRUE(window_.horizontalBar()->isVisible());
  window_.hide();
}

TEST_F(PreviewWindowView, ToolbarHasTheFourPageButtonsWithTheirIcons) {
  std::map<int, QIcon> icons;
  for (int id = 1; id <= 4; ++id) {
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor::fromHsv(id * 60, 255, 255));
    icons[id] = QIcon(pixmap);
  }
  const IconLookup previous = setIconLookup([&](int id) { return icons[id]; });
  PreviewWindow window;
  setIconLookup(previous);
  EXPECT_EQ(window.commandBar()->windowTitle(), "Standard");
  const QStringList captions{"Primeira", "Anterior", "Próxima", "Última"};
  ASSERT_EQ(window.commandBar()->actions().size(), 4);
  for (int id = 1; id <= 4; ++id) {
    QAction* action = window.commandBar()->actions()[id - 1];
    EXPECT_EQ(action, window.pageButton(id));
    EXPECT_EQ(action->text(), captions[id - 1]);
    EXPECT_EQ(action->icon().cacheKey(), icons[id].cacheKey());
  }
}

TEST_F(PreviewWindowView, ButtonStatesFollowThePageAndThePageCount) {
  struct Case {
    int16_t total, page;
    bool first, previous, next, last;
  };
  const Case cases[] = {
      {1, 1, false, false, false, false},
      {3, 1, false, false, true, true},
      {3, 2, true, true, true, true},
      {3, 3, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " of " << c.total);
    window_.setPagePosition(c.page, c.total);
    EXPECT_EQ(window_.pageButton(1)->isEnabled(), c.first);
    EXPECT_EQ(window_.pageButton(2)->isEnabled(), c.previous);
    EXPECT_EQ(window_.pageButton(3)->isEnabled(), c.next);
    EXPECT_EQ(window_.pageButton(4)->isEnabled(), c.last);
  }
}

TEST_F(PreviewWindowView, WindowLargerThanThePageCentresItWithoutBars) {
  const QSize inner = canvas() + QSize(barWidth() + 100, barWidth() + menu() + 60);
  window_.show();
  window_.resize(inner);
  EXPECT_FALSE(window_.horizontalBar()->isVisible());
  EXPECT_FALSE(window_.verticalBar()->isVisible());
  EXPECT_FALSE(window_.cornerBox()->isVisible());
  EXPECT_EQ(window_.canvas().pos(),
            QPoint((inner.width() - canvas().width() - barWidth()) / 2,
                   menu() + (inner.height() - canvas().height() - barWidth()) / 2));
  window_.hide();
}

TEST_F(PreviewWindowView, WindowSmallerThanThePageShowsBothBarsAndScrollsToTheFarCorner) {
  const QSize inner(400, 300);
  const int bar = barWidth();
  window_.show();
  window_.resize(inner);
  EXPECT_TRUE(window_.horizontalBar()->isVisible());
  EXPECT_TRUE(window_.verticalBar()->isVisible());
  EXPECT_TRUE(window_.cornerBox()->isVisible());
  EXPECT_EQ(window_.verticalBar()->maximum(), canvas().height() + bar - inner.height());
  EXPECT_EQ(window_.horizontalBar()->maximum(), canvas().width() + bar - inner.width());
  EXPECT_EQ(window_.verticalBar()->geometry(),
            QRect(inner.width() - bar, menu(), bar, inner.height() - bar - menu()));
  EXPECT_EQ(window_.horizontalBar()->geometry(),
            QRect(0, inner.height() - bar, inner.width() - bar, bar));
  EXPECT_EQ(window_.cornerBox()->geometry(),
            QRect(inner.width() - bar, inner.height() - bar, bar, bar));
  EXPECT_EQ(window_.canvas().pos(), QPoint(0, menu()));

  window_.verticalBar()->setValue(window_.verticalBar()->maximum());
  window_.horizontalBar()->setValue(window_.horizontalBar()->maximum());
  EXPECT_EQ(window_.canvas().pos(), QPoint(inner.width() - canvas().width() - bar,
                                           menu() + inner.height() - canvas().height() - bar));
  window_.hide();
}

// Only the height is short: the vertical bar takes the corner and counts no horizontal bar.
TEST_F(PreviewWindowView, WindowOnlyLowerThanThePageHasAVerticalBarDownToTheCorner) {
  const QSize inner(canvas().width() + barWidth() + 40, 500);
  window_.show();
  window_.resize(inner);
  EXPECT_FALSE(window_.horizontalBar()->isVisible());
  EXPECT_TRUE(window_.verticalBar()->isVisible());
  EXPECT_FALSE(window_.cornerBox()->isVisible());
  EXPECT_EQ(window_.verticalBar()->height(), inner.height() - menu());
  EXPECT_EQ(window_.verticalBar()->maximum(), canvas().height() - inner.height());
  EXPECT_EQ(window_.canvas().x(), 20);
  window_.hide();
}

TEST_F(PreviewWindowView, MinimisedWindowKeepsItsLayoutUntilRestored) {
  window_.show();
  window_.resize(400, 300);
  const int maximumBefore = window_.verticalBar()->maximum();
  window_.setWindowState(Qt::WindowMinimized);
  window_.resize(500, 700);
  EXPECT_EQ(window_.verticalBar()->maximum(), maximumBefore);
  window_.setWindowState(Qt::WindowNoState);
  EXPECT_EQ(window_.verticalBar()->maximum(), canvas().height() + barWidth() - 700);
  window_.hide();
}

}  // namespace
}  // namespace danfe
