#pragma once

#include <QByteArray>
#include <QString>

#include <hb.h>

#include <array>
#include <memory>
#include <mutex>

namespace danfe {

// The four styles of each family.
enum class FontStyle { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

FontStyle fontStyle(bool bold, bool italic);

// The DANFE's two families, each with the widths of the face its layout names: Liberation Sans
// for the ERP's layout, made for Arial, and Liberation Serif for the national layout, whose
// rules name Times New Roman.
enum class FontFamily { Sans = 0, Serif = 1 };

// One face of the families.
struct FontChoice {
  FontFamily family = FontFamily::Sans;
  FontStyle style = FontStyle::Regular;
};

// The family drawing a font name: Serif for "Times New Roman", Sans for any other ("Arial").
FontFamily fontFamily(const QString& name);
// The family's name as the system's font database knows it ("Liberation Serif").
QString installedFamilyName(FontFamily family);

// One font file, loaded once, as HarfBuzz shapes with it and as a PDF embeds it.  Metrics are
// in font units (unitsPerEm to the em).
class FontFace {
 public:
  // Raises failure 53 naming the file when it cannot be read as a font.
  explicit FontFace(const QString& path);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  hb_face_t* face() const { return face_; }
  // Scaled to font units: advances and offsets come out in font units.
  hb_font_t* font() const { return font_; }
  unsigned unitsPerEm() const { return unitsPerEm_; }
  unsigned glyphCount() const { return glyphCount_; }
  int ascender() const { return ascender_; }
  int descender() const { return descender_; }  // negative: below the baseline
  int lineGap() const { return lineGap_; }
  // The advance of a glyph on its own, as its width in the font says.
  int advance(hb_codepoint_t glyph) const;
  // The glyph a character maps to; 0 (the missing glyph) when the font has none.
  hb_codepoint_t glyphOf(char32_t character) const;
  // The glyph drawn for a character no face has: the white square (□), one that readers draw
  // where they leave the missing glyph out; the missing glyph itself when the face lacks it.
  hb_codepoint_t missingBox() const { return missingBox_; }
  int missingBoxAdvance() const { return advance(missingBox_); }
  // The name the font gives itself for PostScript ("LiberationSans-Bold").
  const QByteArray& postScriptName() const { return postScriptName_; }
  bool italic() const { return italic_; }

 private:
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;
  unsigned unitsPerEm_ = 1000;
  unsigned glyphCount_ = 0;
  int ascender_ = 0;
  int descender_ = 0;
  int lineGap_ = 0;
  QByteArray postScriptName_;
  bool italic_ = false;
  hb_codepoint_t missingBox_ = 0;
};

// The families every DANFE text is drawn in, in their four styles.  Loaded from the first
// folder that holds them; the files are read once for the whole process and never change, as a
// system font database would hold them.  Characters the families lack (⌀, ✓, ⅓, polytonic
// Greek, old Cyrillic ...) come from DejaVu Sans, loaded only when a text first needs it: most
// DANFEs never do.
class FontFaces {
 public:
  static const FontFaces& installed();
  // From a folder holding Liberation{Sans,Serif}-{Regular,Bold,Italic,BoldItalic}.ttf and one
  // holding DejaVuSans.ttf and DejaVuSans-Bold.ttf.
  FontFaces(const QString& folder, const QString& fallbackFolder);

  const FontFace& face(FontChoice font) const {
    return *faces_[static_cast<int>(font.family)][static_cast<int>(font.style)];
  }
  // The fallback face nearest the style: DejaVu Sans has no slanted face in its core files,
  // so italics take the upright one of their weight.  Raises failure 53 naming the file when
  // it cannot be read.
  const FontFace& fallback(FontStyle style) const;

 private:
  std::array<std::array<std::unique_ptr<FontFace>, 4>, 2> faces_;  // by family, then style
  QString fallbackFolder_;
  mutable std::mutex fallbackLoading_;
  mutable std::array<std::unique_ptr<FontFace>, 2> fallbacks_;  // regular and bold
};

}  // namespace danfe
