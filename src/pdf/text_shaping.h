#pragma once

#include "pdf/font_face.h"

#include <QStringView>

#include <hb.h>

#include <span>

namespace danfe {

// A text shaped as one left-to-right line: its glyphs with their clusters (indexes of the
// UTF-16 text each glyph comes from) and their positions in font units, kerning applied.
struct ShapedText {
  std::span<const hb_glyph_info_t> glyphs;
  std::span<const hb_glyph_position_t> positions;
  int64_t advance = 0;  // the whole text's
};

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
