#include "styling/form_metrics.h"
#include "windows/icon_store.h"
#include "windows/preview_window.h"
#include "windows/printers.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace danfe {
namespace {

// A printer no machine has: its sheet is A4 whatever printers the machine has.
const QString kMissingPrinter = QStringLiteral("Impressora que não existe");

class PreviewWindowView : public ::testing::Test {
 protected:
  int px(int twips) const { return twipsToPixels(twips, &window_); }
  // An A4 portrait sheet (595 x 842 points), the page of a program without a printer.
  QSize a4Pixels() const { return QSize(px(595 * 20), px(842 * 20)); }
  int barWidth() const { return window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
  int menu() const { return px(390); }
  QSize canvas() { return window_.canvas().size(); }
  void wheel(int eighths, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPoint middle = window_.rect().center();
    QWheelEvent event(middle, window_.mapToGlobal(middle), QPoint(), QPoint(0, eighths),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window_, &event);
  }

  PreviewWindow window_{nullptr, {}, std::nullopt, kMissingPrinter};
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
    EXPECT_EQ(PreviewWindow(nullptr, {}, orientation, kMissingPrinter).canvas().size(), expected)
        << "orientation " << (orientation ? int(*orientation) : -1);
}

// The window stands on the screen's available height (its frame included) and shows the
// whole page, shrunk to fit, without a bar.
TEST_F(PreviewWindowView, OpensOnTheAvailableHeightWithTheWholePageFitted) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(window_.height(), screen.height() - px(600));
  EXPECT_LE(window_.width(), screen.width());
  EXPECT_EQ(window_.geometry().bottom(), screen.bottom());
  window_.show();
  EXPECT_LT(window_.zoom(), 1.0);
  EXPECT_FALSE(window_.horizontalBar()->isVisible());
  EXPECT_FALSE(window_.verticalBar()->isVisible());
  EXPECT_LE(window_.canvas().geometry().bottom(), window_.height());
  EXPECT_GE(window_.canvas().height(), window_.height() - menu() - barWidth() - 2);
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
  window_.setZoom(1);
  window_.resize(inner);
  EXPECT_FALSE(window_.horizontalBar()->isVisible());
  EXPECT_FALSE(window_.verticalBar()->isVisible());
  EXPECT_FALSE(window_.cornerBox()->isVisible());
  EXPECT_EQ(window_.canvas().pos(),
            QPoint((inner.width() - canvas().width() - barWidth()) / 2,
                   menu() + (inner.height() - menu() - canvas().height() - barWidth()) / 2));
  window_.hide();
}

TEST_F(PreviewWindowView, WindowSmallerThanThePageShowsBothBarsAndScrollsToTheFarCorner) {
  const QSize inner(400, 300);
  const int bar = barWidth();
  window_.show();
  window_.setZoom(1);
  window_.resize(inner);
  window_.verticalBar()->setValue(0);
  window_.horizontalBar()->setValue(0);
  EXPECT_TRUE(window_.horizontalBar()->isVisible());
  EXPECT_TRUE(window_.verticalBar()->isVisible());
  EXPECT_TRUE(window_.cornerBox()->isVisible());
  EXPECT_EQ(window_.verticalBar()->maximum(), canvas().height() + bar - (inner.height() - menu()));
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
  // The page's far corner sits at the bars' inner edges: nothing of it stays out of reach.
  EXPECT_EQ(window_.canvas().geometry().bottomRight(),
            QPoint(inner.width() - bar - 1, inner.height() - bar - 1));
  window_.hide();
}

// Only the height is short: the vertical bar takes the corner and counts no horizontal bar.
TEST_F(PreviewWindowView, WindowOnlyLowerThanThePageHasAVerticalBarDownToTheCorner) {
  const QSize inner(canvas().width() + barWidth() + 40, 500);
  window_.show();
  window_.setZoom(1);
  window_.resize(inner);
  EXPECT_FALSE(window_.horizontalBar()->isVisible());
  EXPECT_TRUE(window_.verticalBar()->isVisible());
  EXPECT_FALSE(window_.cornerBox()->isVisible());
  EXPECT_EQ(window_.verticalBar()->height(), inner.height() - menu());
  EXPECT_EQ(window_.verticalBar()->maximum(), canvas().height() - (inner.height() - menu()));
  EXPECT_EQ(window_.canvas().x(), 20);
  window_.hide();
}

TEST_F(PreviewWindowView, MinimisedWindowKeepsItsLayoutUntilRestored) {
  window_.show();
  window_.setZoom(1);
  window_.resize(400, 300);
  const int maximumBefore = window_.verticalBar()->maximum();
  window_.setWindowState(Qt::WindowMinimized);
  window_.resize(500, 700);
  EXPECT_EQ(window_.verticalBar()->maximum(), maximumBefore);
  window_.setWindowState(Qt::WindowNoState);
  EXPECT_EQ(window_.verticalBar()->maximum(), canvas().height() + barWidth() - (700 - menu()));
  window_.hide();
}

// +/- and Ctrl+wheel step through the zoom steps, the sheet drawn at that scale; the steps stop
// at a quarter and at three times the full size.
TEST_F(PreviewWindowView, PlusMinusAndCtrlWheelZoomTheSheet) {
  window_.show();
  window_.setZoom(1);
  const struct {
    const char* what;
    std::function<void()> act;
    double zoom;
  } steps[] = {
      {"+", [&] { QTest::keyClick(&window_, Qt::Key_Plus); }, 1.1},
      {"Ctrl+wheel up", [&] { wheel(120, Qt::ControlModifier); }, 1.25},
      {"-", [&] { QTest::keyClick(&window_, Qt::Key_Minus); }, 1.1},
      {"Ctrl+wheel down", [&] { wheel(-120, Qt::ControlModifier); }, 1.0},
      {"button -", [&] { window_.viewBar()->actions()[2]->trigger(); }, 0.9},
      {"button +", [&] { window_.viewBar()->actions()[3]->trigger(); }, 1.0},
      {"largest", [&] { window_.setZoom(10); }, 3.0},
      {"+ beyond", [&] { QTest::keyClick(&window_, Qt::Key_Plus); }, 3.0},
      {"smallest", [&] { window_.setZoom(0.01); }, 0.25},
      {"- beyond", [&] { QTest::keyClick(&window_, Qt::Key_Minus); }, 0.25},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_DOUBLE_EQ(window_.zoom(), step.zoom) << step.what;
    const QSize expected(qRound(a4Pixels().width() * step.zoom),
                         qRound(a4Pixels().height() * step.zoom));
    EXPECT_EQ(canvas(), expected) << step.what;
    EXPECT_EQ(window_.canvas().sheet().size(), expected) << step.what;
    EXPECT_NEAR(window_.canvas().sheet().logicalDpiX(), window_.logicalDpiX() * step.zoom, 1)
        << step.what;
  }
  window_.hide();
}

TEST_F(PreviewWindowView, FitButtonsFitTheWidthOrTheWholePage) {
  window_.show();
  window_.resize(700, 500);
  const QStringList captions{"Largura", "Página inteira", "−", "+"};
  ASSERT_EQ(window_.viewBar()->actions().size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(window_.viewBar()->actions()[i]->text(), captions[i]);

  window_.viewBar()->actions()[0]->trigger();
  EXPECT_FALSE(window_.horizontalBar()->isVisible());
  EXPECT_TRUE(window_.verticalBar()->isVisible());
  EXPECT_NEAR(canvas().width(), 700 - barWidth() - 1, 1);

  window_.viewBar()->actions()[1]->trigger();
  EXPECT_FALSE(window_.horizontalBar()->isVisible());
  EXPECT_FALSE(window_.verticalBar()->isVisible());
  EXPECT_NEAR(canvas().height(), 500 - menu() - barWidth() - 1, 1);
  window_.hide();
}

// The wheel, the arrows and Page Up/Down scroll; Home and End go to the page's two ends (one
// page here: the page turns of a longer document are tried with the main window's preview).
TEST_F(PreviewWindowView, WheelAndKeysScrollThePage) {
  window_.show();
  window_.setZoom(1);
  window_.resize(600, 400);
  QScrollBar* bar = window_.verticalBar();
  const int notch = px(900);
  const int screenful = 400 - menu() - px(900);
  const struct {
    const char* what;
    std::function<void()> act;
    int value;
  } steps[] = {
      {"Home", [&] { QTest::keyClick(&window_, Qt::Key_Home); }, 0},
      {"wheel down", [&] { wheel(-120); }, notch},
      {"two notches down", [&] { wheel(-240); }, 3 * notch},
      {"wheel up", [&] { wheel(120); }, 2 * notch},
      {"Page Down", [&] { QTest::keyClick(&window_, Qt::Key_PageDown); }, 2 * notch + screenful},
      {"Page Up", [&] { QTest::keyClick(&window_, Qt::Key_PageUp); }, 2 * notch},
      {"Down", [&] { QTest::keyClick(&window_, Qt::Key_Down); }, 3 * notch},
      {"Up", [&] { QTest::keyClick(&window_, Qt::Key_Up); }, 2 * notch},
      {"End", [&] { QTest::keyClick(&window_, Qt::Key_End); }, bar->maximum()},
      {"wheel down at the end", [&] { wheel(-120); }, bar->maximum()},
      {"Home", [&] { QTest::keyClick(&window_, Qt::Key_Home); }, 0},
      {"Page Up at the top", [&] { QTest::keyClick(&window_, Qt::Key_PageUp); }, 0},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(bar->value(), step.value) << step.what;
    EXPECT_EQ(window_.canvas().y(), menu() - bar->value()) << step.what;
  }
  EXPECT_EQ(window_.currentPage(), 1);
  window_.hide();
}

TEST_F(PreviewWindowView, EscapeClosesTheWindow) {
  window_.show();
  QTest::keyClick(&window_, Qt::Key_Escape);
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(window_.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace danfe
