#include "pdf/text_shaping.h"

namespace danfe {
namespace {

bool isCombiningMark(char32_t character) {
  switch (QChar::category(character)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return false;
  }
}

}  // namespace

bool ShapedText::lacksCharacterOf(QStringView text) const {
  if (!missingGlyph) return false;
  for (const hb_glyph_info_t& glyph : glyphs)
    if (glyph.codepoint == 0 && text[glyph.cluster].category() != QChar::Other_Control) return true;
  return false;
}

std::vector<FaceRun> splitByFace(QStringView text, const FontFace& main, const FontFace& fallback) {
  std::vector<FaceRun> runs;
  for (qsizetype start = 0, end = 0; start < text.size(); start = end) {
    char32_t character = text[start].unicode();
    end = start + 1;
    if (text[start].isHighSurrogate() && end < text.size() && text[end].isLowSurrogate())
      character = QChar::surrogateToUcs4(text[start], text[end++]);
    const FontFace* face = &main;
    if (isCombiningMark(character) && !runs.empty())
      face = runs.back().face;
    else if (main.glyphOf(character) == 0 && fallback.glyphOf(character) != 0)
      face = &fallback;
    if (!runs.empty() && runs.back().face == face)
      runs.back().text = QStringView(runs.back().text.data(), text.data() + end);
    else
      runs.push_back({face, text.sliced(start, end - start)});
  }
  return runs;
}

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
  ShapedText shaped{{glyphs, count}, {positions, count}, 0, false};
  for (unsigned i = 0; i < count; ++i) {
    shaped.advance += positions[i].x_advance;
    shaped.missingGlyph |= glyphs[i].codepoint == 0;
  }
  return shaped;
}

}  // namespace danfe
