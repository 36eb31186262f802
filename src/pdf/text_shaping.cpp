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

// The character at `at` and where it ends: a surrogate pair is one character.
char32_t characterAt(QStringView text, qsizetype at, qsizetype& end) {
  end = at + 1;
  if (text[at].isHighSurrogate() && end < text.size() && text[end].isLowSurrogate())
    return QChar::surrogateToUcs4(text[at], text[end++]);
  return text[at].unicode();
}

// Whether the face draws every character of a base with its marks, composed as the shaper
// composes them: "e" with an acute accent is the face's "é" even where it has no lone accent.
bool drawsWhole(const FontFace& face, QStringView characters) {
  const auto has = [&](QStringView text) {
    for (qsizetype at = 0, end = 0; at < text.size(); at = end)
      if (face.glyphOf(characterAt(text, at, end)) == 0) return false;
    return true;
  };
  return has(characters) || (characters.size() > 1 &&
                             has(characters.toString().normalized(QString::NormalizationForm_C)));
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
    const char32_t base = characterAt(text, start, end);
    // A base goes with the marks that follow it, to the first face that draws them all.
    for (qsizetype next = end; end < text.size(); end = next)
      if (!isCombiningMark(characterAt(text, end, next))) break;
    const QStringView cluster = text.sliced(start, end - start);
    const bool fallbackDraws =
        drawsWhole(fallback, cluster) || (main.glyphOf(base) == 0 && fallback.glyphOf(base) != 0);
    const FontFace* face = !drawsWhole(main, cluster) && fallbackDraws ? &fallback : &main;
    if (!runs.empty() && runs.back().face == face)
      runs.back().text = QStringView(runs.back().text.data(), text.data() + end);
    else
      runs.push_back({face, cluster});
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
  // Marks keep clusters of their own, so that each glyph stands for its own characters when
  // the text is copied; glyphs and positions are the same at any cluster level.
  hb_buffer_set_cluster_level(buffer_, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  hb_buffer_guess_segment_properties(buffer_);
  hb_shape(face.font(), buffer_, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer_, &count);
  hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
  ShapedText shaped{{glyphs, count}, {positions, count}, 0, false};
  for (unsigned i = 0; i < count; ++i) {
    // A character no face has is drawn as a box (the white square) as wide as the box.
    if (glyphs[i].codepoint == 0 && text[glyphs[i].cluster].category() != QChar::Other_Control)
      positions[i].x_advance = face.missingBoxAdvance();
    shaped.advance += positions[i].x_advance;
    shaped.missingGlyph |= glyphs[i].codepoint == 0;
  }
  return shaped;
}

}  // namespace danfe
