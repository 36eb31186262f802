#include "pdf/text_shaping.h"

namespace danfe {

TextShaper::TextShaper() : buffer_(hb_buffer_create()) {}

TextShaper::~TextShaper() { hb_buffer_destroy(buffer_); }

ShapedText TextShaper::shape(const FontFace& face, QStringView text) {
  hb_buffer_clear_contents(buffer_);
  const auto length = static_cast<int>(text.size());
  hb_buffer_add_utf16(buffer_, reinterpret_cast<const uint16_t*>(text.utf16()), length, 0,
                      length);
  // The DANFE is written left to right; a word of another script keeps the order it came in.
  hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buffer_);
  hb_shape(face.font(), buffer_, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer_, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
  ShapedText shaped{{glyphs, count}, {positions, count}, 0};
  for (const hb_glyph_position_t& position : shaped.positions) shaped.advance += position.x_advance;
  return shaped;
}

}  // namespace danfe
