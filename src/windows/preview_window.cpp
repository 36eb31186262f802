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
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <memory>

namespace danfe {
namespace {

constexpr int kToolbarHeightTwips = 390;
constexpr int kSmallStepTwips = 15;
constexpr int kLargeStepTwips = 1500;
constexpr int kWidthMarginTwips = 720;

}  // namespace

PreviewCanvas::PreviewCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Tela"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewCanvas::resizeSheet(const QSize& pixels) {
  sheet_ = QImage(pixels, QImage::Format_RGB32);
  // The sheet's resolution is the screen's, so that twips on it are twips on the screen.
  const int dotsPerMeter = qRound(logicalDpiX() / 0.0254);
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
                             std::optional<Orientation> orientation)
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
  guarded(routine::kPreviewWindowFormLoad, [&] { setUp(orientation); });
}

void PreviewWindow::setUp(std::optional<Orientation> orientation) {
  toolbarBand_->setGeometry(0, 0, width(), toolbarHeight());
  toolbarBand_->setAutoFillBackground(true);
  toolbarBand_->setBackgroundRole(QPalette::Window);
  buildToolbar();
  sizeCanvasToPage(orientation);
  cornerBox_->setAutoFillBackground(true);
  sizeWindowToScreen();
}

void PreviewWindow::buildToolbar() {
  toolbar_ = new QToolBar(QStringLiteral("Standard"), toolbarBand_);
  toolbar_->setObjectName(QStringLiteral("Standard"));
  toolbar_->setIconSize(QSize(16, 16));
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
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
  toolbar_->setGeometry(toolbarBand_->rect());
}

void PreviewWindow::sizeCanvasToPage(std::optional<Orientation> orientation) {
  const QSizeF page = currentPrinterPageTwips(orientation);
  canvas_->move(0, toolbarHeight());
  canvas_->resizeSheet(
      QSize(twipsToPixels(qRound(page.width()), this), twipsToPixels(qRound(page.height()), this)));
}

void PreviewWindow::sizeWindowToScreen() {
  const QRect area = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
  const int width =
      std::min(canvas_->width() + twipsToPixels(kWidthMarginTwips, this), area.width());
  const int height = static_cast<int>(std::lround(area.height() * 0.9));
  resize(width, height);
  move(area.center() - QPoint(width / 2, height / 2));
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
  Layout layout{size(),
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

void PreviewWindow::layOut() {
  const Layout layout = measure();
  cornerBox_->setVisible(layout.horizontal && layout.vertical);
  verticalBar_->setVisible(layout.vertical);
  horizontalBar_->setVisible(layout.horizontal);
  // A page narrower or lower than the window is centred in it.
  const int left = layout.horizontal
                       ? -horizontalBar_->value()
                       : (layout.inner.width() - layout.canvas.width() - layout.vw) / 2;
  const int top = layout.vertical
                      ? -verticalBar_->value()
                      : (layout.inner.height() - layout.canvas.height() - layout.hh) / 2;
  canvas_->move(left, layout.menu + top);
  layOutScrollBars(layout);
  toolbarBand_->setGeometry(0, 0, layout.inner.width(), layout.menu);
  toolbarBand_->raise();
  QCoreApplication::processEvents();
  toolbar_->setGeometry(toolbarBand_->rect());
}

// The bars run from 0 to the part of the page that does not fit; where the corner box is
// hidden a bar takes its place too.
void PreviewWindow::layOutScrollBars(const Layout& layout) {
  const bool corner = cornerBox_->isVisibleTo(this);
  const QSize& inner = layout.inner;
  verticalBar_->setGeometry(inner.width() - layout.vw, layout.menu, layout.vw,
                            inner.height() - layout.hh - layout.menu + (corner ? 0 : layout.hh));
  verticalBar_->setRange(0, std::max(0, layout.canvas.height() +
                                            (layout.horizontal ? layout.hh : 0) - inner.height()));
  horizontalBar_->setGeometry(0, inner.height() - layout.hh,
                              inner.width() - layout.vw + (corner ? 0 : layout.vw), layout.hh);
  horizontalBar_->setRange(
      0, std::max(0, layout.canvas.width() + (layout.vertical ? layout.vw : 0) - inner.width()));
  if (corner) cornerBox_->setGeometry(verticalBar_->x(), horizontalBar_->y(), layout.vw, layout.hh);
  verticalBar_->raise();
  horizontalBar_->raise();
  cornerBox_->raise();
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
    case kFirstPage: page_ = 1; break;
    case kPreviousPage: page_ = static_cast<int16_t>(page_ - 1); break;
    case kNextPage: page_ = static_cast<int16_t>(page_ + 1); break;
    case kLastPage: page_ = pageCount_; break;
    default: break;
  }
  markButtons();
  drawPage();
}

void PreviewWindow::drawPage() {
  std::optional<DanfeDocument> document = source_ ? source_() : std::nullopt;
  if (document) {
    const std::unique_ptr<PainterTarget> canvas = PainterTarget::forCanvas(canvas_->sheet());
    pageCount_ = document->paintPage(page_, *canvas).pages;
  }
  canvas_->update();
}

}  // namespace danfe
