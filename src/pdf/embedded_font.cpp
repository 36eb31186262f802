#include "pdf/embedded_font.h"

#include "diagnostics/failure.h"
#include "pdf/pdf_syntax.h"

#include <hb-ot.h>
#include <hb-subset.h>

#include <algorithm>
#include <memory>

namespace danfe {
namespace {

// Tables a PDF reader never looks at in an embedded font: shaping and kerning were done when
// the text was written, hinting is left to the reader.
constexpr hb_tag_t kDroppedTables[] = {
    HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
    HB_TAG('k', 'e', 'r', 'n'), HB_TAG('n', 'a', 'm', 'e'), HB_TAG('h', 'd', 'm', 'x'),
    HB_TAG('V', 'D', 'M', 'X'), HB_TAG('L', 'T', 'S', 'H'), HB_TAG('g', 'a', 's', 'p'),
    HB_TAG('D', 'S', 'I', 'G'), HB_TAG('P', 'C', 'L', 'T'),
};

// What a glyph standing for no character of its own maps to.
const QString kUnmapped = QString(QChar::ReplacementCharacter);

// The characters the glyph at `index` stands for: its cluster's, for the first glyph of a
// cluster; none for the glyphs after it.
QStringView clusterCharacters(const ShapedText& shaped, size_t index, QStringView text) {
  const uint32_t start = shaped.glyphs[index].cluster;
  if (index > 0 && shaped.glyphs[index - 1].cluster == start) return {};
  size_t next = index + 1;
  while (next < shaped.glyphs.size() && shaped.glyphs[next].cluster == start) ++next;
  const uint32_t end = next < shaped.glyphs.size() ? shaped.glyphs[next].cluster
                                                   : static_cast<uint32_t>(text.size());
  return end > start ? text.mid(start, end - start) : QStringView();
}

// At most this many entries in one block of a CMap.
constexpr int kCMapBlock = 100;

struct SubsetInput {
  void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
};
struct Face {
  void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct Blob {
  void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};

void appendHex4(QByteArray& out, unsigned value) {
  static const char kDigits[] = "0123456789ABCDEF";
  const char hex[4] = {kDigits[(value >> 12) & 15], kDigits[(value >> 8) & 15],
                       kDigits[(value >> 4) & 15], kDigits[value & 15]};
  out.append(hex, 4);
}

int16_t bigEndian16(const char* bytes) {
  return static_cast<int16_t>((static_cast<uint8_t>(bytes[0]) << 8) |
                              static_cast<uint8_t>(bytes[1]));
}

}  // namespace

EmbeddedFont::EmbeddedFont(const FontFace& face, int object)
    : face_(face),
      object_(object),
      used_(face.glyphCount(), false),
      characters_(face.glyphCount()) {}

hb_codepoint_t EmbeddedFont::drawnGlyph(const hb_glyph_info_t& glyph, QStringView text) const {
  if (glyph.codepoint != 0) return glyph.codepoint;
  return text[glyph.cluster].category() == QChar::Other_Control ? 0 : face_.missingBox();
}

const QString* EmbeddedFont::use(hb_codepoint_t glyph, QStringView characters) {
  if (glyph >= used_.size()) return nullptr;
  used_[glyph] = true;
  // The missing glyph stands for whichever character a font lacks: it maps to none of them.
  if (glyph == 0) return nullptr;
  QString& known = characters_[glyph];
  // A glyph after the first of its cluster stands for no character of its own yet; should a
  // later text give it one, this text would copy with it.
  if (known.isEmpty()) known = characters.toString();
  return known.isEmpty() ? nullptr : &known;
}

bool EmbeddedFont::appendShow(QByteArray& out, TextShaper& shaper, const QString& text) {
  auto known = shows_.constFind(text);
  if (known == shows_.constEnd()) {
    const ShapedText shaped = shaper.shape(face_, text);
    known = shows_.insert(text, shaped.lacksCharacterOf(text) ? QByteArray() : shown(shaped, text));
  }
  out.append(known.value());
  return !known.value().isEmpty();
}

int64_t EmbeddedFont::appendRun(QByteArray& out, TextShaper& shaper, QStringView run) {
  const ShapedText shaped = shaper.shape(face_, run);
  out.append(shown(shaped, run));
  return shaped.advance;
}

QByteArray EmbeddedFont::shown(const ShapedText& shaped, QStringView text) {
  // Positions in font units: where each glyph belongs, and where the widths alone put it.
  const double toThousandths = 1000.0 / face_.unitsPerEm();
  QByteArray operand;
  QByteArray run;
  bool moved = false;
  int64_t wanted = 0;
  int64_t reached = 0;
  // Whether the map back to characters gives the text for these glyphs, so far up to `copied`.
  qsizetype copied = 0;
  bool mapped = true;
  const size_t count = shaped.glyphs.size();
  for (size_t i = 0; i < count; ++i) {
    const hb_glyph_info_t& glyph = shaped.glyphs[i];
    const hb_glyph_position_t& position = shaped.positions[i];
    const hb_codepoint_t drawn = drawnGlyph(glyph, text);
    // The box drawn for a missing character stands for none of its own here.
    const QString* characters =
        use(drawn, drawn == glyph.codepoint ? clusterCharacters(shaped, i, text) : QStringView());
    // A mark placed on its base copies back as its own character, but a reader that lays the
    // copied text out by the glyphs' places takes the gap after it for a blank.
    const bool placed = position.x_offset == 0 && position.y_offset == 0;
    mapped = mapped && placed && characters && text.sliced(copied).startsWith(*characters);
    if (mapped) copied += characters->size();
    const int64_t shift = wanted + position.x_offset - reached;
    if (shift != 0) {
      appendLiteral(operand, run.constData(), run.size());
      appendNumber(operand, -static_cast<double>(shift) * toThousandths);
      run.clear();
      reached += shift;
      moved = true;
    }
    run.append(static_cast<char>(drawn >> 8)).append(static_cast<char>(drawn));
    reached += face_.advance(drawn);
    wanted += position.x_advance;
  }
  appendLiteral(operand, run.constData(), run.size());
  const QByteArray shows = moved ? '[' + operand + "]TJ\n" : operand + "Tj\n";
  if (mapped && copied == text.size()) return shows;
  // Glyphs whose map cannot give the text back (missing glyphs, a glyph that stands for other
  // characters elsewhere, several glyphs of one cluster, marks) are copied as the text itself.
  return "/Span <</ActualText " + textString(text.toString()) + ">> BDC " + shows + "EMC\n";
}

QByteArray EmbeddedFont::subsetName() const {
  // Six capitals that differ between subsets of one font, as readers expect of a subset.
  size_t hash = 0;
  for (size_t glyph = 0; glyph < used_.size(); ++glyph)
    if (used_[glyph]) hash = hash * 31 + glyph;
  QByteArray tag(6, 'A');
  for (char& letter : tag) {
    letter = static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  return tag + '+' + face_.postScriptName();
}

QByteArray EmbeddedFont::widths() const {
  const double toThousandths = 1000.0 / face_.unitsPerEm();
  QByteArray out("[");
  for (size_t glyph = 0; glyph < used_.size(); ++glyph) {
    if (!used_[glyph]) continue;
    if (glyph == 0 || !used_[glyph - 1]) {
      out.append(QByteArray::number(static_cast<qulonglong>(glyph))).append(" [");
    }
    appendNumber(out, face_.advance(static_cast<hb_codepoint_t>(glyph)) * toThousandths);
    if (glyph + 1 == used_.size() || !used_[glyph + 1]) out.append("] ");
  }
  out.append(']');
  return out;
}

QByteArray EmbeddedFont::toUnicode() const {
  // Every glyph shown has its entry; one that stands for no character of its own (the missing
  // glyph, or the second glyph of a cluster) is shown only inside a text that says its
  // characters itself, and maps to the replacement character.
  QList<hb_codepoint_t> glyphs;
  for (size_t glyph = 0; glyph < used_.size(); ++glyph)
    if (used_[glyph]) glyphs.append(static_cast<hb_codepoint_t>(glyph));
  QByteArray out(
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
  for (qsizetype start = 0; start < glyphs.size(); start += kCMapBlock) {
    const qsizetype end = std::min(glyphs.size(), start + kCMapBlock);
    out.append(QByteArray::number(end - start)).append(" beginbfchar\n");
    for (qsizetype i = start; i < end; ++i) {
      out.append('<');
      appendHex4(out, glyphs[i]);
      out.append("> <");
      const QString& characters = characters_[glyphs[i]];
      for (const QChar c : characters.isEmpty() ? kUnmapped : characters)
        appendHex4(out, c.unicode());
      out.append(">\n");
    }
    out.append("endbfchar\n");
  }
  out.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
  return out;
}

QByteArray EmbeddedFont::subsetFile() const {
  std::unique_ptr<hb_subset_input_t, SubsetInput> input(hb_subset_input_create_or_fail());
  if (!input) raiseFailure(errnum::kOutOfMemory);
  hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
  hb_set_add(glyphs, 0);
  for (size_t glyph = 0; glyph < used_.size(); ++glyph)
    if (used_[glyph]) hb_set_add(glyphs, static_cast<hb_codepoint_t>(glyph));
  hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const hb_tag_t table : kDroppedTables) hb_set_add(dropped, table);
  // The glyph numbers stay those of the whole font, the numbers the pages show them by.
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
  std::unique_ptr<hb_face_t, Face> subset(hb_subset_or_fail(face_.face(), input.get()));
  if (!subset) raiseFailure(errnum::kInvalidCall, QStringLiteral("Falha ao reduzir a fonte ") +
                                                      QString::fromLatin1(face_.postScriptName()));
  std::unique_ptr<hb_blob_t, Blob> blob(hb_face_reference_blob(subset.get()));
  unsigned size = 0;
  const char* data = hb_blob_get_data(blob.get(), &size);
  return QByteArray(data, size);
}

QByteArray EmbeddedFont::descriptor(const QByteArray& name, int fontFile) const {
  const double toThousandths = 1000.0 / face_.unitsPerEm();
  std::unique_ptr<hb_blob_t, Blob> head(
      hb_face_reference_table(face_.face(), HB_TAG('h', 'e', 'a', 'd')));
  unsigned size = 0;
  const char* table = hb_blob_get_data(head.get(), &size);
  QByteArray out("<< /Type /FontDescriptor /FontName /");
  out.append(name).append(" /Flags ").append(face_.italic() ? "68" : "4").append(" /FontBBox [");
  // xMin, yMin, xMax, yMax of every glyph, from byte 36 of the header table.
  for (unsigned offset = 36; offset < 44; offset += 2)
    appendNumber(out, size >= 44 ? bigEndian16(table + offset) * toThousandths : 0, 0);
  hb_position_t capHeight = 0;
  if (!hb_ot_metrics_get_position(face_.font(), HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight))
    capHeight = face_.ascender();
  out.append("] /ItalicAngle ");
  appendNumber(out, hb_style_get_value(face_.font(), HB_STYLE_TAG_SLANT_ANGLE), 1);
  out.append("/Ascent ");
  appendNumber(out, face_.ascender() * toThousandths, 0);
  out.append("/Descent ");
  appendNumber(out, face_.descender() * toThousandths, 0);
  out.append("/CapHeight ");
  appendNumber(out, capHeight * toThousandths, 0);
  out.append("/StemV 80 /FontFile2 ").append(QByteArray::number(fontFile)).append(" 0 R >>");
  return out;
}

void EmbeddedFont::write(PdfFile& file) const {
  const QByteArray name = subsetName();
  const int cidFont = file.reserve();
  const int fontDescriptor = file.reserve();
  const int fontFile = file.reserve();
  const int toUnicodeMap = file.reserve();
  file.write(object_, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                          " /Encoding /Identity-H /DescendantFonts [" +
                          QByteArray::number(cidFont) + " 0 R] /ToUnicode " +
                          QByteArray::number(toUnicodeMap) + " 0 R >>");
  file.write(cidFont, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                          "/Supplement 0 >> /FontDescriptor " +
                          QByteArray::number(fontDescriptor) +
                          " 0 R /CIDToGIDMap /Identity /W " + widths() + " >>");
  file.write(fontDescriptor, descriptor(name, fontFile));
  const QByteArray subset = subsetFile();
  file.writeStream(fontFile, "/Length1 " + QByteArray::number(subset.size()) + ' ', subset);
  file.writeStream(toUnicodeMap, {}, toUnicode());
}

}  // namespace danfe
