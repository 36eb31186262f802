#include "windows/preview_window.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "paint/painter_target.h"
#include "styling/form_metrics.h"
#include "windows/icon_store.h"
#include "windows/printers.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace danfe {
namespace {

constexpr int kToolbarHeightTwips = 390;
constexpr int kSmallStepTwips = 15;
constexpr int kLargeStepTwips = 1500;
constexpr int kWheelStepTwips = 900;
// Room the window manager's title bar and frame take from the screen's available height.
constexpr int kWindowFrameTwips = 600;
constexpr double kSmallestZoom = 0.25;
constexpr double kLargestZoom = 3.0;
// The zoom steps of +/-, as a reader's program offers them.
constexpr double kZoomSteps[] = {0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0,
                                 1.1,  1.25, 1.5, 1.75, 2.0,  2.5, 3.0};

}  // namespace

PreviewCanvas::PreviewCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Tela"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewCanvas::resizeSheet(const QSize& pixels, double zoom) {
  sheet_ = QImage(pixels, QImage::Format_RGB32);
  // The sheet's resolution is the screen's times the zoom, so that twips on it are twips on
  // the screen at that scale.
  const int dotsPerMeter = qRound(logicalDpiX() * zoom / 0.0254);
  sheet_.setDotsPerMeterX(dotsPerMeter);
  sheet_.setDotsPerMeterY(dotsPerMeter);
  sheet_.fill(Qt::white);
  resize(pixels);
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, sheet_);
}

PreviewWindow::PreviewWindow(QWidget* parent, DocumentSource source,
                             std::optional<Orientation> orientation, const QString& printer)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      source_(std::move(source)) {
  setObjectName(QStringLiteral("Visualizador"));
  setWindowTitle(QStringLiteral("Visualização da Danfe"));
  toolbarBand_ = new QWidget(this);
  canvas_ = new PreviewCanvas(this);
  horizontalBar_ = new QScrollBar(Qt::Horizontal, this);
  verticalBar_ = new QScrollBar(Qt::Vertical, this);
  cornerBox_ = new QWidget(this);
  toolbarBand_->setObjectName(QStringLiteral("FundoMenu"));
  horizontalBar_->setObjectName(QStringLiteral("HScroll"));
  verticalBar_->setObjectName(QStringLiteral("VScroll"));
  cornerBox_->setObjectName(QStringLiteral("Adendo"));
  for (QScrollBar* bar : {horizontalBar_, verticalBar_}) {
    bar->setSingleStep(twipsToPixels(kSmallStepTwips, this));
    bar->setPageStep(twipsToPixels(kLargeStepTwips, this));
  }
  // Qt's bars grow towards the bottom and the right, so a bar's value is how far the page is
  // moved up or to the left.
  connect(horizontalBar_, &QScrollBar::valueChanged, this,
          [this](int value) { canvas_->move(-value, canvas_->y()); });
  connect(verticalBar_, &QScrollBar::valueChanged, this,
          [this](int value) { canvas_->move(canvas_->x(), toolbarHeight() - value); });
  guarded(routine::kPreviewWindowFormLoad, [&] { setUp(printer, orientation); });
}

void PreviewWindow::setUp(const QString& printer, std::optional<Orientation> orientation) {
  toolbarBand_->setGeometry(0, 0, width(), toolbarHeight());
  toolbarBand_->setAutoFillBackground(true);
  toolbarBand_->setBackgroundRole(QPalette::Window);
  buildToolbar();
  sizeCanvasToPage(printer, orientation);
  cornerBox_->setAutoFillBackground(true);
  sizeWindowToScreen();
}

void PreviewWindow::buildToolbar() {
  auto* band = new QHBoxLayout(toolbarBand_);
  band->setContentsMargins(0, 0, 0, 0);
  band->setSpacing(0);
  toolbar_ = addBar(QStringLiteral("Standard"));
  const std::pair<int, QString> pageButtons[] = {{kFirstPage, QStringLiteral("Primeira")},
                                                 {kPreviousPage, QStringLiteral("Anterior")},
                                                 {kNextPage, QStringLiteral("Próxima")},
                                                 {kLastPage, QStringLiteral("Última")}};
  for (const auto& pageButton : pageButtons) {
    const int id = pageButton.first;
    QAction* action = toolbar_->addAction(storedIcon(id), pageButton.second);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { pageButtonPressed(id); });
  }
  buildViewBar();
  commandsBar_ = addBar(QStringLiteral("Comandos"));
  band->addStretch();
}

QToolBar* PreviewWindow::addBar(const QString& name) {
  auto* bar = new QToolBar(name, toolbarBand_);
  bar->setObjectName(name);
  bar->setIconSize(QSize(16, 16));
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolbarBand_->layout()->addWidget(bar);
  return bar;
}

void PreviewWindow::buildViewBar() {
  viewBar_ = addBar(QStringLiteral("Exibir"));
  const struct {
    QString text;
    QString tip;
    void (PreviewWindow::*pressed)();
  } buttons[] = {
      {QStringLiteral("Largura"), QStringLiteral("A página na largura da janela (W)"),
       &PreviewWindow::fitWidth},
      {QStringLiteral("Página inteira"), QStringLiteral("A página inteira na janela (P)"),
       &PreviewWindow::fitPage},
      {QStringLiteral("−"), QStringLiteral("Diminuir (-, Ctrl+roda do mouse)"),
       &PreviewWindow::zoomOut},
      {QStringLiteral("+"), QStringLiteral("Aumentar (+, Ctrl+roda do mouse)"),
       &PreviewWindow::zoomIn},
  };
  for (const auto& button : buttons) {
    QAction* action = viewBar_->addAction(button.text);
    action->setToolTip(button.tip);
    connect(action, &QAction::triggered, this, button.pressed);
  }
}

QAction* PreviewWindow::addCommand(const QString& text, const QKeySequence& shortcut,
                                   std::function<void()> pressed) {
  QAction* action = commandsBar_->addAction(text);
  action->setShortcut(shortcut);
  action->setToolTip(text + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) +
                     QLatin1Char(')'));
  connect(action, &QAction::triggered, this, std::move(pressed));
  return action;
}

void PreviewWindow::sizeCanvasToPage(const QString& printer,
                                     std::optional<Orientation> orientation) {
  const QSizeF page = printerPageTwips(printer, orientation);
  fullSheet_ =
      QSize(twipsToPixels(qRound(page.width()), this), twipsToPixels(qRound(page.height()), this));
  canvas_->move(0, toolbarHeight());
  canvas_->resizeSheet(fullSheet_);
}

// As high as the screen's available height less the window's frame, as wide as the page fitted
// to that height needs (the screen's width at most), in the middle of the available area.
void PreviewWindow::sizeWindowToScreen() {
  const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  const int height = area.height() - twipsToPixels(kWindowFrameTwips, this);
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const double fitted = double(height - toolbarHeight() - bar - 1) / fullSheet_.height();
  const int width = std::min(qRound(fullSheet_.width() * fitted) + 2 * bar, area.width());
  // The inner area, placed below the room left for the title bar.
  setGeometry(area.x() + (area.width() - width) / 2,
              area.y() + twipsToPixels(kWindowFrameTwips, this), width, height);
}

// Every button shows, the commands added after the window was built included.
void PreviewWindow::widenForTheToolbars() {
  const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  const int wanted = std::min(toolbarBand_->sizeHint().width(), area.width());
  if (wanted <= width()) return;
  setGeometry(std::max(area.x(), geometry().x() - (wanted - width()) / 2), geometry().y(), wanted,
              height());
}

int PreviewWindow::toolbarHeight() const { return twipsToPixels(kToolbarHeightTwips, this); }

QAction* PreviewWindow::pageButton(int id) const {
  for (QAction* action : toolbar_->actions())
    if (action->data().toInt() == id) return action;
  return nullptr;
}

void PreviewWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  markButtons();
  if (!std::exchange(fittedOnce_, true)) {
    widenForTheToolbars();
    fitPage();
  }
  layOutUnlessMinimized();
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  layOutUnlessMinimized();
}

void PreviewWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Restoring from a minimised window lays the window out again.
  if (event->type() == QEvent::WindowStateChange) layOutUnlessMinimized();
}

void PreviewWindow::layOutUnlessMinimized() {
  if (isMinimized()) return;
  guarded(routine::kPreviewWindowFormResize, [this] { layOut(); });
}

// The sizes one layout works from, in pixels: the window's inner size, the canvas, the bars'
// thickness, the menu band, and which bars the page needs.
struct PreviewWindow::Layout {
  QSize inner;
  QSize canvas;
  int vw;
  int hh;
  int menu;
  bool horizontal;
  bool vertical;
};

PreviewWindow::Layout PreviewWindow::measure() const {
  Layout layout{viewArea(),
                canvas_->size(),
                style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalBar_),
                style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, horizontalBar_),
                toolbarHeight(),
                false,
                false};
  layout.horizontal = layout.canvas.width() + layout.vw >= layout.inner.width();
  layout.vertical = layout.canvas.height() + layout.hh >= layout.inner.height();
  return layout;
}

QSize PreviewWindow::viewArea() const { return size() - QSize(0, toolbarHeight()); }

void PreviewWindow::layOut() {
  const Layout layout = measure();
  cornerBox_->setVisible(layout.horizontal && layout.vertical);
  verticalBar_->setVisible(layout.vertical);
  horizontalBar_->setVisible(layout.horizontal);
  layOutScrollBars(layout);
  // A page narrower or lower than the window is centred in it.
  const int left = layout.horizontal
                       ? -horizontalBar_->value()
                       : (layout.inner.width() - layout.canvas.width() - layout.vw) / 2;
  const int top = layout.vertical
                      ? -verticalBar_->value()
                      : (layout.inner.height() - layout.canvas.height() - layout.hh) / 2;
  canvas_->move(left, layout.menu + top);
  toolbarBand_->setGeometry(0, 0, layout.inner.width(), layout.menu);
  toolbarBand_->raise();
}

// The bars run from 0 to the part of the page that does not fit below the toolbar band; where
// the corner box is hidden a bar takes its place too.
void PreviewWindow::layOutScrollBars(const Layout& layout) {
  const bool corner = layout.horizontal && layout.vertical;
  const QSize& area = layout.inner;
  verticalBar_->setGeometry(area.width() - layout.vw, layout.menu, layout.vw,
                            area.height() - (corner ? layout.hh : 0));
  verticalBar_->setRange(
      0, std::max(0, layout.canvas.height() + (layout.horizontal ? layout.hh : 0) - area.height()));
  horizontalBar_->setGeometry(0, layout.menu + area.height() - layout.hh,
                              area.width() - (corner ? layout.vw : 0), layout.hh);
  horizontalBar_->setRange(
      0, std::max(0, layout.canvas.width() + (layout.vertical ? layout.vw : 0) - area.width()));
  if (corner) cornerBox_->setGeometry(verticalBar_->x(), horizontalBar_->y(), layout.vw, layout.hh);
  verticalBar_->raise();
  horizontalBar_->raise();
  cornerBox_->raise();
}

void PreviewWindow::setZoom(double zoom) {
  zoom = std::clamp(zoom, kSmallestZoom, kLargestZoom);
  if (std::abs(zoom - zoom_) < 0.001 && canvas_->size() != QSize()) return;
  // The point of the page at the middle of the view stays there.
  const QSize area = viewArea();
  const double middleX = (horizontalBar_->value() + area.width() / 2.0) / canvas_->width();
  const double middleY = (verticalBar_->value() + area.height() / 2.0) / canvas_->height();
  zoom_ = zoom;
  canvas_->resizeSheet(QSize(qRound(fullSheet_.width() * zoom), qRound(fullSheet_.height() * zoom)),
                       zoom);
  paintShownPage();
  layOutUnlessMinimized();
  horizontalBar_->setValue(qRound(middleX * canvas_->width() - area.width() / 2.0));
  verticalBar_->setValue(qRound(middleY * canvas_->height() - area.height() / 2.0));
}

void PreviewWindow::zoomIn() {
  for (const double step : kZoomSteps)
    if (step > zoom_ + 0.001) return setZoom(step);
}

void PreviewWindow::zoomOut() {
  for (auto step = std::rbegin(kZoomSteps); step != std::rend(kZoomSteps); ++step)
    if (*step < zoom_ - 0.001) return setZoom(*step);
}

// Fitted pages leave room for the bars, so that fitting never brings up the bar it fits for.
void PreviewWindow::fitWidth() {
  const QSize area = viewArea();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  setZoom(double(area.width() - bar - 1) / fullSheet_.width());
}

void PreviewWindow::fitPage() {
  const QSize area = viewArea();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  setZoom(std::min(double(area.width() - bar - 1) / fullSheet_.width(),
                   double(area.height() - bar - 1) / fullSheet_.height()));
}

void PreviewWindow::scrollOrTurn(int pixels) {
  QScrollBar* bar = verticalBar_;
  const bool atEnd = pixels > 0 ? bar->value() >= bar->maximum() : bar->value() <= 0;
  if (!atEnd) {
    bar->setValue(bar->value() + pixels);
    return;
  }
  if (pixels > 0 && page_ < pageCount_) turnTo(static_cast<int16_t>(page_ + 1), true);
  if (pixels < 0 && page_ > 1) turnTo(static_cast<int16_t>(page_ - 1), false);
}

void PreviewWindow::turnTo(int16_t page, bool fromTheTop) {
  page_ = std::clamp<int16_t>(page, 1, pageCount_);
  markButtons();
  drawPage();
  verticalBar_->setValue(fromTheTop ? 0 : verticalBar_->maximum());
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  const int visible = std::max(1, viewArea().height() - twipsToPixels(kWheelStepTwips, this));
  switch (event->key()) {
    case Qt::Key_PageDown: scrollOrTurn(visible); break;
    case Qt::Key_PageUp: scrollOrTurn(-visible); break;
    case Qt::Key_Down: scrollOrTurn(twipsToPixels(kWheelStepTwips, this)); break;
    case Qt::Key_Up: scrollOrTurn(-twipsToPixels(kWheelStepTwips, this)); break;
    case Qt::Key_Home: turnTo(1, true); break;
    case Qt::Key_End: turnTo(pageCount_, false); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomIn(); break;
    case Qt::Key_Minus: zoomOut(); break;
    case Qt::Key_W: fitWidth(); break;
    case Qt::Key_P: fitPage(); break;
    default: QDialog::keyPressEvent(event); return;
  }
  event->accept();
}

// A notch of the wheel is 120 eighths of a degree; a touchpad sends parts of one.
void PreviewWindow::wheelEvent(QWheelEvent* event) {
  const int eighths = event->angleDelta().y();
  if (event->modifiers() & Qt::ControlModifier) {
    if (eighths > 0) zoomIn();
    if (eighths < 0) zoomOut();
  } else {
    scrollOrTurn(-eighths * twipsToPixels(kWheelStepTwips, this) / 120);
  }
  event->accept();
}

void PreviewWindow::markButtons() {
  const bool severalPages = pageCount_ > 1;
  const bool onFirst = page_ == 1;
  const bool onLast = page_ == pageCount_;
  pageButton(kFirstPage)->setEnabled(!onFirst && severalPages);
  pageButton(kPreviousPage)->setEnabled(!onFirst && severalPages);
  pageButton(kNextPage)->setEnabled(!onLast && severalPages);
  pageButton(kLastPage)->setEnabled(!onLast && severalPages);
}

void PreviewWindow::setPagePosition(int16_t page, int16_t pageCount) {
  page_ = page;
  pageCount_ = pageCount;
  markButtons();
}

void PreviewWindow::pageButtonPressed(int id) {
  switch (id) {
    case kFirstPage: turnTo(1, true); break;
    case kPreviousPage: turnTo(static_cast<int16_t>(page_ - 1), true); break;
    case kNextPage: turnTo(static_cast<int16_t>(page_ + 1), true); break;
    case kLastPage: turnTo(pageCount_, true); break;
    default: break;
  }
}

void PreviewWindow::drawPage() {
  if (std::optional<DanfeDocument> document = source_ ? source_() : std::nullopt) {
    shown_ = std::move(document);
    paintShownPage();
  }
  canvas_->update();
}

// A zoom draws the page again from the document it was drawn from, without loading it again.
void PreviewWindow::paintShownPage() {
  if (shown_) {
    const std::unique_ptr<PainterTarget> canvas = PainterTarget::forCanvas(canvas_->sheet());
    pageCount_ = shown_->paintPage(page_, *canvas).pages;
  }
  canvas_->update();
}

}  // namespace danfe
