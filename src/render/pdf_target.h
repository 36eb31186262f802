#pragma once

#include "pdf/pdf_document.h"
#include "render/drawing_target.h"

namespace danfe {

// The drawing target that writes a PDF of its own: the same A4 sheet and layout as the paper
// job's, each text one shaped run in fonts subset for the document, lines and arcs as paths.
// The file is there once the job has ended.
class PdfTarget final : public DrawingTarget {
 public:
  PdfTarget(const FontFaces& faces, PdfInfo info);

  // The whole file after endDoc(); empty before.
  QByteArray takeFile() { return std::move(file_); }
  // The file's pages once the job has ended.
  int pageCount() const { return document_.pageCount(); }

  double twipsPerDot() const override;
  double pageScale() const override;
  double scaleWidth() const override;
  double scaleHeight() const override;
  void setOrientation(Orientation orientation, SidewaysFit fit) override;

 protected:
  void drawText(double x, double y, const QString& text) override;
  void drawShadedText(double x, double y, const QString& text) override;
  void drawUpwardText(double x, double y, const QString& text) override;
  void drawLine(double x1, double y1, double x2, double y2) override;
  void drawArc(double cx, double cy, double radius, double start, double span) override;
  void drawPicture(const Picture& picture, double x, double y, double width,
                   double height) override;
  void drawFilledRect(double x, double y, double width, double height) override;
  void startNewPage() override;
  void finishDocument() override;
  void touch() override { document(); }

 private:
  // The document with its page open: a page begins with its first mark.
  PdfDocument& document();
  PageFrame frame() const;
  PdfPen pen() const;
  void show(double x, double y, const QString& text, double grey);

  PdfDocument document_;
  bool landscape_ = false;
  SidewaysFit fit_ = SidewaysFit::ShrunkUpright;
  bool started_ = false;
  bool finished_ = false;
  QByteArray file_;
};

}  // namespace danfe
