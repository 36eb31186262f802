#pragma once

#include "pdf/embedded_font.h"
#include "pdf/font_face.h"
#include "pdf/pdf_file.h"
#include "pdf/text_shaping.h"
#include "picture/picture.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace danfe {

// A sheet and where the drawing lands on it.  The drawing's units run right and down from
// its origin.
struct PageFrame {
  double width = 0;  // the sheet's, in points
  double height = 0;
  double originX = 0;  // the drawing's origin, in points from the sheet's top-left corner
  double originY = 0;
  double unit = 1;  // points per drawing unit
};

// The document information dictionary; an empty author, subject or keywords is left out.
struct PdfInfo {
  QString title;
  QString producer;
  QDateTime created = QDateTime::currentDateTimeUtc();
  QString author;
  QString subject;
  QString keywords;
};

struct PdfPen {
  double width = 1;
  bool dotted = false;
  bool operator==(const PdfPen&) const = default;
};

// Text across the page, or a quarter turn counter-clockwise, reading up it.
enum class TextDirection { Across, Upward };

// A PDF document written page by page: texts shaped once and shown as one operator each in
// the document's own font subsets, lines and arcs as paths, pictures as images.  Coordinates
// are the drawing's units of the page's frame.  Failures are raised as they come.
class PdfDocument {
 public:
  PdfDocument(const FontFaces& faces, PdfInfo info);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  void beginPage(const PageFrame& frame);
  bool inPage() const { return page_.has_value(); }
  void endPage();

  // Text with its baseline at `baseline`, `size` drawing units to the em, in a grey from 0
  // (black) to 1 (white).  Upward, the text reads up the page from y = `baseline`, its baseline
  // upright on x = `x`.
  void showText(double x, double baseline, FontChoice font, double size, const QString& text,
                double grey, TextDirection direction = TextDirection::Across);
  void strokeLine(double x1, double y1, double x2, double y2, const PdfPen& pen);
  // An arc counter-clockwise on the page from `start` over `span` (radians, 0 to the right).
  void strokeArc(double cx, double cy, double radius, double start, double span, const PdfPen& pen);
  void fillRect(double x, double y, double width, double height);
  // A picture, stored once per document however often it is drawn.
  void drawPicture(const Picture& picture, double x, double y, double width, double height);

  // The whole file; the page still open is ended first.
  QByteArray finish();
  // The pages ended so far: after finish(), the file's.
  int pageCount() const { return static_cast<int>(pageObjects_.size()); }

 private:
  enum class Mode { None, Stroke, Fill, Text };
  struct Page {
    explicit Page(const PageFrame& frame) : frame(frame) {}
    QByteArray content;
    PageFrame frame;
    Mode mode = Mode::None;
    std::optional<PdfPen> pen;
    int font = -1;
    double fontSize = 0;
    double grey = 0;
  };

  Page& page();
  void enter(Mode mode);
  // Starts a subpath at the point, in the pen given.
  void moveTo(double x, double y, const PdfPen& pen);
  void setGrey(double grey);
  // The number of the document's font drawing the face chosen as `font`, made on first use: the
  // families' faces are /F0 to /F7 in the resources (four styles of each), fallback faces the
  // numbers after them.
  int fontSlot(const FontFace& face, FontChoice font);
  void selectFont(int slot, double size);
  // A text the chosen face lacks characters of, run by run, each in the face that has them.
  void showRuns(FontChoice font, double size, const QString& text);
  int pictureObject(const Picture& picture);
  QByteArray resources() const;
  QByteArray information() const;

  const FontFaces& faces_;
  PdfInfo info_;
  PdfFile file_;
  TextShaper shaper_;
  int catalog_;
  int pages_;
  int resources_;
  std::optional<Page> page_;
  QList<int> pageObjects_;
  std::vector<std::unique_ptr<EmbeddedFont>> fonts_;
  // By the picture file's bytes, shared by every copy of the picture: their number in the
  // resources.
  QHash<const char*, int> pictures_;
  QList<int> pictureObjects_;
};

}  // namespace danfe
