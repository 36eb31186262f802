#pragma once

#include "render/danfe_document.h"

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QKeySequence;
class QScrollBar;
class QToolBar;

namespace danfe {

// The preview's canvas: a white sheet the document run draws on, at the screen's resolution
// times the zoom.  It keeps its drawing, so uncovering or scrolling never redraws the page.
class PreviewCanvas final : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewCanvas(QWidget* parent);
  // Makes the sheet the given size in pixels, white, at the screen's resolution times `zoom`.
  void resizeSheet(const QSize& pixels, double zoom = 1.0);
  QImage& sheet() { return sheet_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage sheet_;
};

// The preview window: one page of the DANFE at a time on a canvas of a sheet of the run's
// printer, scroll bars when the page does not fit, four page buttons, zoom and fit buttons.
// The wheel and Page Up/Down scroll and go on to the next or previous page at the page's end,
// Home and End go to the first and last page, Ctrl+wheel and +/- zoom, Esc closes.  It opens
// on the screen's available height with the whole page fitted in.
class PreviewWindow final : public QDialog {
  Q_OBJECT

 public:
  // Ids of the page buttons, which are also the ids of their icons.
  enum PageButton { kFirstPage = 1, kPreviousPage = 2, kNextPage = 3, kLastPage = 4 };

  // Builds the document to draw, afresh on every press; empty when it could not (the failure
  // has been reported), and the canvas then stays as it was.
  using DocumentSource = std::function<std::optional<DanfeDocument>()>;

  // The canvas is a sheet of `printer`, the print run's (empty: the system's default printer),
  // in `orientation`, the print run's (the printer's own while none is chosen).
  explicit PreviewWindow(QWidget* parent = nullptr, DocumentSource source = {},
                         std::optional<Orientation> orientation = std::nullopt,
                         const QString& printer = {});

  // The canvas handed to the document run.
  PreviewCanvas& canvas() { return *canvas_; }
  QAction* pageButton(int id) const;
  // "Largura", "Página inteira", "Diminuir" and "Aumentar", in that order.
  QToolBar* viewBar() const { return viewBar_; }
  // Adds a button of its own after the others (printing, saving).
  QAction* addCommand(const QString& text, const QKeySequence& shortcut,
                      std::function<void()> pressed);

  // The sheet's scale: 1 shows it at full size.
  double zoom() const { return zoom_; }
  // Redraws the page at that scale (kept between 1/4 and 3), keeping the part of the page in
  // view where it was.
  void setZoom(double zoom);
  void zoomIn();
  void zoomOut();
  // The page as wide as the window, or whole in it.
  void fitWidth();
  void fitPage();
  QWidget* toolbarBand() const { return toolbarBand_; }
  QToolBar* commandBar() const { return toolbar_; }
  QScrollBar* horizontalBar() const { return horizontalBar_; }
  QScrollBar* verticalBar() const { return verticalBar_; }
  QWidget* cornerBox() const { return cornerBox_; }

  // Enables the page buttons from the page shown and the invoice's page count.
  void markButtons();
  int16_t currentPage() const { return page_; }
  int16_t pageCount() const { return pageCount_; }
  // Which page is shown of how many, and the buttons that follow from it.
  void setPagePosition(int16_t page, int16_t pageCount);
  // What a press of the toolbar's button with this id does.
  void pageButtonPressed(int id);
  // Draws the current page on the canvas from a fresh document.
  void drawPage();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Height of the toolbar band above the canvas, in pixels.
  int toolbarHeight() const;
  void setUp(const QString& printer, std::optional<Orientation> orientation);
  void buildToolbar();
  void buildViewBar();
  QToolBar* addBar(const QString& name);
  // Scrolls the page by `pixels` (down when positive); at the page's end the next or previous
  // page is shown from its top or its bottom.
  void scrollOrTurn(int pixels);
  void turnTo(int16_t page, bool fromTheTop);
  void paintShownPage();
  // The window's area below the toolbar band.
  QSize viewArea() const;
  void sizeCanvasToPage(const QString& printer, std::optional<Orientation> orientation);
  void sizeWindowToScreen();
  void widenForTheToolbars();
  void layOutUnlessMinimized();
  struct Layout;
  Layout measure() const;
  void layOut();
  void layOutScrollBars(const Layout& layout);

  QWidget* toolbarBand_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QToolBar* viewBar_ = nullptr;
  QToolBar* commandsBar_ = nullptr;
  PreviewCanvas* canvas_ = nullptr;
  QScrollBar* horizontalBar_ = nullptr;
  QScrollBar* verticalBar_ = nullptr;
  QWidget* cornerBox_ = nullptr;
  DocumentSource source_;
  std::optional<DanfeDocument> shown_;  // the document of the page shown, for zooming
  QSize fullSheet_;                     // the canvas at full size, in pixels
  double zoom_ = 1.0;
  bool fittedOnce_ = false;
  int16_t page_ = 1;
  int16_t pageCount_ = 1;
};

}  // namespace danfe
