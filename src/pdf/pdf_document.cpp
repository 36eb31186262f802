#include "pdf/pdf_document.h"

#include "diagnostics/failure.h"
#include "pdf/pdf_syntax.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace danfe {
namespace {

// The styles of the families, each with a font of its own in the document.
constexpr size_t kStyles = 4;
constexpr size_t kFamilyFaces = 2 * kStyles;

QByteArray reference(int object) { return QByteArray::number(object) + " 0 R"; }

QByteArray references(const QList<int>& objects) {
  QByteArray out("[");
  for (const int object : objects) out.append(reference(object)).append(' ');
  out.append(']');
  return out;
}

}  // namespace

PdfDocument::PdfDocument(const FontFaces& faces, PdfInfo info)
    : faces_(faces), info_(std::move(info)), fonts_(kFamilyFaces) {
  catalog_ = file_.reserve();
  pages_ = file_.reserve();
  resources_ = file_.reserve();
}

PdfDocument::~PdfDocument() = default;

void PdfDocument::beginPage(const PageFrame& frame) {
  if (page_) endPage();
  page_.emplace(frame);
  QByteArray& content = page_->content;
  appendNumber(content, frame.unit, 6);
  content.append("0 0 ");
  appendNumber(content, -frame.unit, 6);
  appendNumber(content, frame.originX, 4);
  appendNumber(content, frame.height - frame.originY, 4);
  content.append("cm\n");
}

PdfDocument::Page& PdfDocument::page() {
  if (!page_) raiseFailure(errnum::kInvalidCall);
  return *page_;
}

void PdfDocument::enter(Mode mode) {
  Page& current = page();
  if (current.mode == mode) return;
  switch (current.mode) {
    case Mode::Stroke: current.content.append("S\n"); break;
    case Mode::Fill: current.content.append("f\n"); break;
    case Mode::Text: current.content.append("ET\n"); break;
    case Mode::None: break;
  }
  if (mode == Mode::Text) current.content.append("BT\n");
  current.mode = mode;
}

void PdfDocument::setGrey(double grey) {
  Page& current = page();
  if (current.grey == grey) return;
  current.grey = grey;
  appendNumber(current.content, grey, 3);
  current.content.append("g\n");
}

void PdfDocument::endPage() {
  Page& current = page();
  enter(Mode::None);
  const int content = file_.reserve();
  file_.writeStream(content, {}, current.content);
  const int object = file_.reserve();
  QByteArray dictionary("<< /Type /Page /Parent ");
  dictionary.append(reference(pages_)).append(" /MediaBox [0 0 ");
  appendNumber(dictionary, current.frame.width, 3);
  appendNumber(dictionary, current.frame.height, 3);
  dictionary.append("] /Resources ").append(reference(resources_));
  dictionary.append(" /Contents ").append(reference(content)).append(" >>");
  file_.write(object, dictionary);
  pageObjects_.append(object);
  page_.reset();
}

int PdfDocument::fontSlot(const FontFace& face, FontChoice font) {
  auto slot = static_cast<size_t>(font.family) * kStyles + static_cast<size_t>(font.style);
  if (&face != &faces_.face(font)) {
    slot = kFamilyFaces;
    while (slot < fonts_.size() && &fonts_[slot]->face() != &face) ++slot;
    if (slot == fonts_.size()) fonts_.emplace_back();
  }
  if (!fonts_[slot]) fonts_[slot] = std::make_unique<EmbeddedFont>(face, file_.reserve());
  return static_cast<int>(slot);
}

void PdfDocument::selectFont(int slot, double size) {
  Page& current = page();
  if (current.font == slot && current.fontSize == size) return;
  current.font = slot;
  current.fontSize = size;
  // At most ten fonts: the families' eight faces and the fallback face's two weights.
  current.content.append("/F").append(char('0' + slot)).append(' ');
  appendNumber(current.content, size);
  current.content.append("Tf\n");
}

void PdfDocument::showText(double x, double baseline, FontChoice font, double size,
                           const QString& text, double grey, TextDirection direction) {
  Page& current = page();
  enter(Mode::Text);
  setGrey(grey);
  const int slot = fontSlot(faces_.face(font), font);
  selectFont(slot, size);
  QByteArray& content = current.content;
  // The units run down the page: the text matrix turns the glyphs upright again, or a quarter
  // turn counter-clockwise for text that reads up the page.
  content.append(direction == TextDirection::Upward ? "0 -1 -1 0 " : "1 0 0 -1 ");
  appendNumber(content, x);
  appendNumber(content, baseline);
  content.append("Tm ");
  if (!fonts_[slot]->appendShow(content, shaper_, text)) showRuns(font, size, text);
}

void PdfDocument::showRuns(FontChoice font, double size, const QString& text) {
  QByteArray& content = page().content;
  // Each run starts where the one before it ends: a move along the line from that run's start.
  double advance = 0;
  for (const FaceRun& run : splitByFace(text, faces_.face(font), faces_.fallback(font.style))) {
    const int slot = fontSlot(*run.face, font);
    selectFont(slot, size);
    if (advance != 0) {
      appendNumber(content, advance);
      content.append("0 Td ");
    }
    advance =
        double(fonts_[slot]->appendRun(content, shaper_, run.text)) * size / run.face->unitsPerEm();
  }
}

void PdfDocument::moveTo(double x, double y, const PdfPen& pen) {
  Page& current = page();
  if (current.pen != pen) {
    enter(Mode::None);
    current.pen = pen;
    QByteArray& content = current.content;
    appendNumber(content, pen.width);
    // Round ends, and dots as long as the line is wide with two widths between them.
    content.append("w 1 J [");
    if (pen.dotted) {
      appendNumber(content, pen.width);
      appendNumber(content, 2 * pen.width);
    }
    content.append("] 0 d\n");
  }
  // Each line or arc is stroked on its own: readers snap a lone line to whole device pixels,
  // and the paper job's lines come out so.
  enter(Mode::None);
  enter(Mode::Stroke);
  appendNumber(current.content, x);
  appendNumber(current.content, y);
  current.content.append("m ");
}

void PdfDocument::strokeLine(double x1, double y1, double x2, double y2, const PdfPen& pen) {
  moveTo(x1, y1, pen);
  QByteArray& content = page().content;
  appendNumber(content, x2);
  appendNumber(content, y2);
  content.append("l\n");
}

void PdfDocument::strokeArc(double cx, double cy, double radius, double start, double span,
                            const PdfPen& pen) {
  // Bézier pieces of at most a quarter turn each, within 0.03 % of the radius of the circle.
  const int pieces = std::max(1, static_cast<int>(std::ceil(span / (std::numbers::pi / 2) - 1e-9)));
  const double step = span / pieces;
  const double handle = 4.0 / 3.0 * std::tan(step / 4) * radius;
  moveTo(cx + radius * std::cos(start), cy - radius * std::sin(start), pen);
  QByteArray& content = page().content;
  for (int piece = 1; piece <= pieces; ++piece) {
    const double from = start + (piece - 1) * step;
    const double to = start + piece * step;
    // The points run as (cos t, -sin t) and their tangent as (-sin t, -cos t).
    appendNumber(content, cx + radius * std::cos(from) - handle * std::sin(from));
    appendNumber(content, cy - radius * std::sin(from) - handle * std::cos(from));
    appendNumber(content, cx + radius * std::cos(to) + handle * std::sin(to));
    appendNumber(content, cy - radius * std::sin(to) + handle * std::cos(to));
    appendNumber(content, cx + radius * std::cos(to));
    appendNumber(content, cy - radius * std::sin(to));
    content.append("c\n");
  }
}

void PdfDocument::fillRect(double x, double y, double width, double height) {
  enter(Mode::Fill);
  setGrey(0);
  QByteArray& content = page().content;
  appendNumber(content, x);
  appendNumber(content, y);
  appendNumber(content, width);
  appendNumber(content, height);
  content.append("re\n");
}

int PdfDocument::pictureObject(const Picture& picture) {
  QByteArray entries("/Type /XObject /Subtype /Image /Width ");
  entries.append(QByteArray::number(picture.width)).append(" /Height ");
  entries.append(QByteArray::number(picture.height)).append(" /BitsPerComponent 8 ");
  const int object = file_.reserve();
  if (picture.format == Picture::Format::Jpeg) {
    // The file as it is: viewers decode JPEG themselves, and it is smaller than its pixels.
    static constexpr const char* kColourSpaces[] = {"", "/DeviceGray ", "", "/DeviceRGB ",
                                                    "/DeviceCMYK "};
    entries.append("/ColorSpace ").append(kColourSpaces[picture.components]);
    if (picture.invertedCmyk) entries.append("/Decode [1 0 1 0 1 0 1 0] ");
    file_.writeRawStream(object, entries + "/Filter /DCTDecode ", picture.file);
    return object;
  }
  if (!picture.alpha.isEmpty()) {
    const int mask = file_.reserve();
    file_.writeStream(mask, entries + "/ColorSpace /DeviceGray ", picture.alpha);
    entries.append("/SMask ").append(reference(mask)).append(' ');
  }
  file_.writeStream(object, entries + "/ColorSpace /DeviceRGB ", picture.rgb);
  return object;
}

void PdfDocument::drawPicture(const Picture& picture, double x, double y, double width,
                              double height) {
  Page& current = page();
  auto known = pictures_.constFind(picture.file.constData());
  if (known == pictures_.constEnd()) {
    pictureObjects_.append(pictureObject(picture));
    known =
        pictures_.insert(picture.file.constData(), static_cast<int>(pictureObjects_.size() - 1));
  }
  enter(Mode::None);
  // The picture's unit square, its top row at y.
  QByteArray& content = current.content;
  content.append("q ");
  appendNumber(content, width);
  content.append("0 0 ");
  appendNumber(content, -height);
  appendNumber(content, x);
  appendNumber(content, y + height);
  content.append("cm /Im").append(QByteArray::number(known.value())).append(" Do Q\n");
}

QByteArray PdfDocument::resources() const {
  QByteArray out("<< /Font << ");
  for (size_t slot = 0; slot < fonts_.size(); ++slot) {
    if (!fonts_[slot]) continue;
    out.append("/F").append(QByteArray::number(static_cast<qulonglong>(slot))).append(' ');
    out.append(reference(fonts_[slot]->object())).append(' ');
  }
  out.append(">> ");
  if (!pictureObjects_.isEmpty()) {
    out.append("/XObject << ");
    for (qsizetype i = 0; i < pictureObjects_.size(); ++i)
      out.append("/Im")
          .append(QByteArray::number(i))
          .append(' ')
          .append(reference(pictureObjects_[i]))
          .append(' ');
    out.append(">> ");
  }
  out.append(">>");
  return out;
}

QByteArray PdfDocument::information() const {
  const QDateTime utc = info_.created.toUTC();
  QByteArray out("<< /Title ");
  out.append(textString(info_.title)).append(" /Producer ").append(textString(info_.producer));
  out.append(" /Creator ").append(textString(info_.producer));
  const std::pair<const char*, const QString&> optional[] = {
      {" /Author ", info_.author}, {" /Subject ", info_.subject}, {" /Keywords ", info_.keywords}};
  for (const auto& [key, value] : optional)
    if (!value.isEmpty()) out.append(key).append(textString(value));
  out.append(" /CreationDate (D:");
  out.append(utc.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()).append("Z) >>");
  return out;
}

QByteArray PdfDocument::finish() {
  if (page_) endPage();
  for (const auto& font : fonts_)
    if (font) font->write(file_);
  file_.write(resources_, resources());
  file_.write(pages_, "<< /Type /Pages /Kids " + references(pageObjects_) + " /Count " +
                          QByteArray::number(pageObjects_.size()) + " >>");
  file_.write(catalog_, "<< /Type /Catalog /Pages " + reference(pages_) + " >>");
  const int info = file_.reserve();
  file_.write(info, information());
  return file_.finish(catalog_, info);
}

}  // namespace danfe
