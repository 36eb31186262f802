#include "windows/preview_window.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "render/painter_target.h"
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

constexpr int kAlturaMenuTwips = 390;
constexpr int kPassoPequenoTwips = 15;
constexpr int kPassoGrandeTwips = 1500;
constexpr int kFolgaLarguraTwips = 720;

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
  fundoMenu_ = new QWidget(this);
  tela_ = new PreviewCanvas(this);
  hScroll_ = new QScrollBar(Qt::Horizontal, this);
  vScroll_ = new QScrollBar(Qt::Vertical, this);
  adendo_ = new QWidget(this);
  fundoMenu_->setObjectName(QStringLiteral("FundoMenu"));
  hScroll_->setObjectName(QStringLiteral("HScroll"));
  vScroll_->setObjectName(QStringLiteral("VScroll"));
  adendo_->setObjectName(QStringLiteral("Adendo"));
  for (QScrollBar* bar : {hScroll_, vScroll_}) {
    bar->setSingleStep(twipsToPixels(kPassoPequenoTwips, this));
    bar->setPageStep(twipsToPixels(kPassoGrandeTwips, this));
  }
  // Qt's bars grow towards the bottom and the right, so a bar's value is how far the page is
  // moved up or to the left.
  connect(hScroll_, &QScrollBar::valueChanged, this,
          [this](int value) { tela_->move(-value, tela_->y()); });
  connect(vScroll_, &QScrollBar::valueChanged, this,
          [this](int value) { tela_->move(tela_->x(), alturaMenu() - value); });
  guarded(routine::kPreviewWindowFormLoad, [&] { Form_Load(orientation); });
}

void PreviewWindow::Form_Load(std::optional<Orientation> orientation) {
  fundoMenu_->setGeometry(0, 0, width(), alturaMenu());
  fundoMenu_->setAutoFillBackground(true);
  fundoMenu_->setBackgroundRole(QPalette::Window);
  Criar_Menu();
  sizeCanvasToPage(orientation);
  adendo_->setAutoFillBackground(true);
  sizeWindowToScreen();
}

void PreviewWindow::Criar_Menu() {
  toolbar_ = new QToolBar(QStringLiteral("Standard"), fundoMenu_);
  toolbar_->setObjectName(QStringLiteral("Standard"));
  toolbar_->setIconSize(QSize(16, 16));
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  const std::pair<int, QString> botoes[] = {{kPrimeira, QStringLiteral("Primeira")},
                                            {kAnterior, QStringLiteral("Anterior")},
                                            {kProxima, QStringLiteral("Próxima")},
                                            {kUltima, QStringLiteral("Última")}};
  for (const auto& botao : botoes) {
    const int id = botao.first;
    QAction* action = toolbar_->addAction(storedIcon(id), botao.second);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { botaoPressionado(id); });
  }
  toolbar_->setGeometry(fundoMenu_->rect());
}

void PreviewWindow::sizeCanvasToPage(std::optional<Orientation> orientation) {
  const QSizeF page = currentPrinterPageTwips(orientation);
  tela_->move(0, alturaMenu());
  tela_->resizeSheet(
      QSize(twipsToPixels(qRound(page.width()), this), twipsToPixels(qRound(page.height()), this)));
}

void PreviewWindow::sizeWindowToScreen() {
  const QRect area = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
  const int width =
      std::min(tela_->width() + twipsToPixels(kFolgaLarguraTwips, this), area.width());
  const int height = static_cast<int>(std::lround(area.height() * 0.9));
  resize(width, height);
  move(area.center() - QPoint(width / 2, height / 2));
}

int PreviewWindow::alturaMenu() const { return twipsToPixels(kAlturaMenuTwips, this); }

QAction* PreviewWindow::botao(int id) const {
  for (QAction* action : toolbar_->actions())
    if (action->data().toInt() == id) return action;
  return nullptr;
}

void PreviewWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  markButtons();
  Form_Resize();
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Form_Resize();
}

void PreviewWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Restoring from a minimised window lays the window out again.
  if (event->type() == QEvent::WindowStateChange) Form_Resize();
}

void PreviewWindow::Form_Resize() {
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
                tela_->size(),
                style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vScroll_),
                style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, hScroll_),
                alturaMenu(),
                false,
                false};
  layout.horizontal = layout.canvas.width() + layout.vw >= layout.inner.width();
  layout.vertical = layout.canvas.height() + layout.hh >= layout.inner.height();
  return layout;
}

void PreviewWindow::layOut() {
  const Layout layout = measure();
  adendo_->setVisible(layout.horizontal && layout.vertical);
  vScroll_->setVisible(layout.vertical);
  hScroll_->setVisible(layout.horizontal);
  // A page narrower or lower than the window is centred in it.
  const int left = layout.horizontal
                       ? -hScroll_->value()
                       : (layout.inner.width() - layout.canvas.width() - layout.vw) / 2;
  const int top = layout.vertical
                      ? -vScroll_->value()
                      : (layout.inner.height() - layout.canvas.height() - layout.hh) / 2;
  tela_->move(left, layout.menu + top);
  layOutScrollBars(layout);
  fundoMenu_->setGeometry(0, 0, layout.inner.width(), layout.menu);
  fundoMenu_->raise();
  QCoreApplication::processEvents();
  toolbar_->setGeometry(fundoMenu_->rect());
}

// The bars run from 0 to the part of the page that does not fit; where the corner box is
// hidden a bar takes its place too.
void PreviewWindow::layOutScrollBars(const Layout& layout) {
  const bool corner = adendo_->isVisibleTo(this);
  const QSize& inner = layout.inner;
  vScroll_->setGeometry(inner.width() - layout.vw, layout.menu, layout.vw,
                        inner.height() - layout.hh - layout.menu + (corner ? 0 : layout.hh));
  vScroll_->setRange(0, std::max(0, layout.canvas.height() + (layout.horizontal ? layout.hh : 0) -
                                        inner.height()));
  hScroll_->setGeometry(0, inner.height() - layout.hh,
                        inner.width() - layout.vw + (corner ? 0 : layout.vw), layout.hh);
  hScroll_->setRange(
      0, std::max(0, layout.canvas.width() + (layout.vertical ? layout.vw : 0) - inner.width()));
  if (corner) adendo_->setGeometry(vScroll_->x(), hScroll_->y(), layout.vw, layout.hh);
  vScroll_->raise();
  hScroll_->raise();
  adendo_->raise();
}

void PreviewWindow::markButtons() {
  const bool severalPages = pageCount_ > 1;
  const bool onFirst = page_ == 1;
  const bool onLast = page_ == pageCount_;
  botao(kPrimeira)->setEnabled(!onFirst && severalPages);
  botao(kAnterior)->setEnabled(!onFirst && severalPages);
  botao(kProxima)->setEnabled(!onLast && severalPages);
  botao(kUltima)->setEnabled(!onLast && severalPages);
}

void PreviewWindow::setPagePosition(int16_t page, int16_t pageCount) {
  page_ = page;
  pageCount_ = pageCount;
  markButtons();
}

void PreviewWindow::botaoPressionado(int id) {
  switch (id) {
    case kPrimeira: page_ = 1; break;
    case kAnterior: page_ = static_cast<int16_t>(page_ - 1); break;
    case kProxima: page_ = static_cast<int16_t>(page_ + 1); break;
    case kUltima: page_ = pageCount_; break;
    default: break;
  }
  markButtons();
  desenharPagina();
}

void PreviewWindow::desenharPagina() {
  std::optional<DanfeDocument> document = source_ ? source_() : std::nullopt;
  if (document) {
    const std::unique_ptr<PainterTarget> canvas = PainterTarget::forCanvas(tela_->sheet());
    pageCount_ = document->paintPage(page_, *canvas).pages;
  }
  tela_->update();
}

}  // namespace danfe
