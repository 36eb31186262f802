#pragma once

#include "pdf/font_face.h"
#include "pdf/pdf_file.h"
#include "pdf/text_shaping.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

namespace danfe {

// One font of one PDF document: the glyphs its texts use, shown by glyph number (Identity-H)
// and embedded at the end as a subset holding only those glyphs, with their widths and the
// characters each glyph stands for, so that copying or searching the PDF gives the text back.
class EmbeddedFont {
 public:
  // `object` is the number the font is written under; pages name it before it is written.
  EmbeddedFont(const FontFace& face, int object);

  int object() const { return object_; }
  const FontFace& face() const { return face_; }

  // Appends `text` as one text-showing operator: "(...) Tj", or "[...] TJ" where kerning
  // moves a glyph from where its own width would put it.  A text is shaped once per document:
  // captions, units and rates come back on every row and page.  False, appending nothing, when
  // the face lacks a character of the text: such a text is shown in runs by face.
  bool appendShow(QByteArray& out, TextShaper& shaper, const QString& text);
  // Appends one run of such a text as one operator, a character the face lacks as its missing
  // glyph, and answers the run's advance in font units.
  int64_t appendRun(QByteArray& out, TextShaper& shaper, QStringView run);

  // The font's objects: the composite font, its CID font, descriptor, subset file and the
  // map back to characters.
  void write(PdfFile& file) const;

 private:
  QByteArray shown(const ShapedText& shaped, QStringView text);
  // Marks the glyph as shown for the characters given (none for a glyph after the first of its
  // cluster) and answers what the map back to characters gives for it: the characters it was
  // first shown for, whatever they are.  nullptr when it maps to none of its own.
  const QString* use(hb_codepoint_t glyph, QStringView characters);
  // The glyph a shaped glyph is drawn as: itself, or for a character no face has (which
  // shapes to the missing glyph, which readers leave out of the page) the face's box.  A
  // control character keeps the missing glyph: it is not to be seen.
  hb_codepoint_t drawnGlyph(const hb_glyph_info_t& glyph, QStringView text) const;
  QByteArray subsetName() const;
  QByteArray widths() const;
  QByteArray toUnicode() const;
  QByteArray subsetFile() const;
  QByteArray descriptor(const QByteArray& name, int fontFile) const;

  const FontFace& face_;
  int object_;
  std::vector<bool> used_;
  std::vector<QString> characters_;  // by glyph; empty until it is shown for characters
  QHash<QString, QByteArray> shows_;  // by text; empty for a text the face lacks characters of
};

}  // namespace danfe
