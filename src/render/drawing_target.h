#pragma once

#include "invoice/printable_invoice.h"
#include "pdf/font_face.h"
#include "pdf/text_shaping.h"
#include "picture/picture.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>

namespace danfe {

// The surface every mark of the DANFE goes through: a printer, a PDF writer, the preview canvas
// or a recorder in tests.  Everything is in twips from the top-left corner of the drawable
// area.  Every target measures texts alike, shaped by HarfBuzz on the font files the PDF embeds
// (FontFaces) at a pixel size in twips, so that a text is as wide on the screen as on paper
// and in the PDF; the cursor, the font and the pen state live here, and only the marks
// themselves differ from one target to another.
class DrawingTarget {
 public:
  static constexpr int16_t kScaleTwips = 1;
  static constexpr int16_t kStyleSolid = 0;
  static constexpr int16_t kStyleDotted = 2;
  // The grey of shaded text, of 255 (white): the marks across a sheet read at a glance, and
  // every value and caption printed over them reads as on white paper.
  static constexpr int kShadedGrey = 225;

  DrawingTarget();
  virtual ~DrawingTarget() = default;
  DrawingTarget(const DrawingTarget&) = delete;
  DrawingTarget& operator=(const DrawingTarget&) = delete;

  // Where the next text starts: its left end and the top of its line.
  double currentX() const { return currentX_; }
  double currentY() const { return currentY_; }
  void setCurrentX(double x) { currentX_ = x; }
  void setCurrentY(double y) { currentY_ = y; }

  // Draws the text at the cursor.  Without a line break the cursor moves to the end of the
  // text; with one it goes to the left edge of the next line of the current font.
  void print(const QString& text, bool lineBreak);
  double textWidth(const QString& text) const;
  // The same width without keeping it: the beginnings tried while breaking a long text are
  // each measured once, and keeping them would cost memory for nothing.
  double probeWidth(const QString& text) const;
  // The advance of one character on its own, without shaping: a cheap estimate of where a
  // long text reaches a width, which the exact widths then settle.
  double characterAdvance(QChar character) const;
  double lineHeight() const;
  // Measures with `other`'s widths from then on, and keeps its own there: a layout measured on
  // one target and drawn on another shapes each text once.
  void shareMeasuresWith(const DrawingTarget& other) const;

  void setFontName(const QString& name);
  void setFontSize(double points);
  void setFontBold(bool bold);
  void setFontItalic(bool italic);
  const QString& fontName() const { return fontName_; }
  double fontSize() const { return fontSize_; }
  bool fontBold() const { return bold_; }
  bool fontItalic() const { return italic_; }
  // The font as drawn: its family and style, and its size in twips to the em.
  FontFamily fontFamily() const { return danfe::fontFamily(fontName_); }
  FontStyle fontStyle() const { return danfe::fontStyle(bold_, italic_); }
  int fontPixelSize() const;
  // Distance from the top of a text line to its baseline, in the current font.
  double fontAscent() const;

  void setDrawWidth(int16_t devicePixels) { drawWidth_ = devicePixels; }
  void setDrawStyle(int16_t style) { drawStyle_ = style; }
  int16_t drawWidth() const { return drawWidth_; }
  int16_t drawStyle() const { return drawStyle_; }

  // A line in the current width and style; the cursor ends at its second point.
  void line(double x1, double y1, double x2, double y2);
  // An arc drawn counter-clockwise on the page from start to end (radians, 0 to the right).
  void circle(double cx, double cy, double radius, double start, double end);
  void paintPicture(const Picture& picture, double x, double y, double width, double height);
  // A solid black rectangle: the bars of a barcode.
  void fillRect(double x, double y, double width, double height);
  // The text at the cursor in the light grey of kShadedGrey, the cursor left where it was: a
  // mark across the page that what is drawn after it covers.
  void printShaded(const QString& text) { drawShadedText(currentX_, currentY_, text); }
  // The text turned a quarter turn counter-clockwise, reading up the page: the top of its line
  // on x, its start at y, running up from there; the cursor stays where it was.  For labels
  // along a narrow upright strip, such as a receipt stub at the side of a sheet lying sideways.
  void printUpward(double x, double y, const QString& text) {
    if (!text.isEmpty()) drawUpwardText(x, y, text);
  }

  // The size of one device dot in twips, so that fine patterns such as barcode modules can be
  // drawn whole dots wide; 0 when the target has no dots of its own.
  virtual double twipsPerDot() const { return 0; }
  // How much smaller than laid out the page lands on the sheet (the layout of a sheet lying
  // sideways); 1 when it lands as laid out.
  virtual double pageScale() const { return 1; }

  virtual double scaleWidth() const = 0;
  virtual double scaleHeight() const = 0;
  // Only twips are known; any other unit is refused with failure 5.
  void setScaleMode(int16_t mode);
  int16_t scaleMode() const { return kScaleTwips; }

  // Paper only: orientation before the first mark, next sheet, end of the job.  A sheet lying
  // sideways either takes the page laid out as tall as the sheet stands upright, drawn smaller
  // by the ratio of its sides (the ERP's layout), or the page laid out for it at full size.
  enum class SidewaysFit { ShrunkUpright, FullSize };
  virtual void setOrientation(Orientation orientation, SidewaysFit fit);
  void newPage();
  void endDoc();
  // Canvas only: white again, cursor at the origin.
  void cls();

 protected:
  virtual void drawText(double x, double y, const QString& text) = 0;
  virtual void drawShadedText(double x, double y, const QString& text) { drawText(x, y, text); }
  virtual void drawUpwardText(double x, double y, const QString& text) = 0;
  virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
  virtual void drawArc(double cx, double cy, double radius, double start, double span) = 0;
  virtual void drawPicture(const Picture& picture, double x, double y, double width,
                           double height) = 0;
  virtual void drawFilledRect(double x, double y, double width, double height) = 0;
  virtual void startNewPage() {}
  virtual void finishDocument() {}
  virtual void clearCanvas() {}
  // The empty text with a line break leaves no mark but opens a print job.
  virtual void touch() {}

 private:
  struct Measure {
    const FontFace* face;
    FontStyle style;
    double twipsPerUnit;  // the pixel size over the font's units to the em
    // Shaping a text is the costly part of drawing it; the same texts are measured again and
    // again (every cut measures, every page repeats its captions).
    mutable QHash<QString, double> widths;
  };
  const Measure& measure() const;
  double shapedWidth(const Measure& measure, const QString& text) const;

  double currentX_ = 0;
  double currentY_ = 0;
  QString fontName_ = QStringLiteral("Arial");
  double fontSize_ = 8;
  bool bold_ = false;
  bool italic_ = false;
  int16_t drawWidth_ = 1;
  int16_t drawStyle_ = kStyleSolid;
  mutable const Measure* current_ = nullptr;
  using Measures = QHash<QString, std::shared_ptr<Measure>>;  // by font
  mutable std::shared_ptr<Measures> measures_ = std::make_shared<Measures>();
  mutable TextShaper shaper_;
};

}  // namespace danfe
