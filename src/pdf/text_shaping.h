#pragma once

#include "pdf/font_face.h"

#include <QStringView>

#include <hb.h>

#include <span>
#include <vector>

namespace danfe {

// A text shaped as one left-to-right line: its glyphs with their clusters (indexes of the
// UTF-16 text each glyph comes from) and their positions in font units, kerning applied.
struct ShapedText {
  std::span<const hb_glyph_info_t> glyphs;
  std::span<const hb_glyph_position_t> positions;
  int64_t advance = 0;        // the whole text's
  bool missingGlyph = false;  // whether a glyph is the missing one

  // True when a character of the shaped `text` has no glyph in the face and shows its missing
  // glyph, leaving out control characters (the line ends a measured text keeps), which no face
  // draws: another face may have it.
  bool lacksCharacterOf(QStringView text) const;
};

// A piece of a text drawn in one face.
struct FaceRun {
  const FontFace* face;
  QStringView text;
};

// Splits a text into runs by face: characters `main` has stay in it, those it lacks go to
// `fallback` when that has them.  A base character and the combining marks after it go
// together to the first face that draws them all, else where the base goes.  A character
// neither face has stays in `main` and shows its missing glyph: none is dropped.
std::vector<FaceRun> splitByFace(QStringView text, const FontFace& main, const FontFace& fallback);

// Shapes texts with HarfBuzz, one at a time: what it answers stays valid until the next call.
class TextShaper {
 public:
  TextShaper();
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  ShapedText shape(const FontFace& face, QStringView text);

 private:
  hb_buffer_t* buffer_;
};

}  // namespace danfe
