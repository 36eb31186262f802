#include "pdf/font_face.h"

#include "diagnostics/failure.h"

#include <QDir>
#include <QFile>

#include <hb-ot.h>

namespace danfe {
namespace {

// Where Debian's fonts-liberation and fonts-liberation2 put the family.
const char* const kFontFolders[] = {
    "/usr/share/fonts/truetype/liberation",
    "/usr/share/fonts/truetype/liberation2",
};

// Debian's fonts-dejavu-core.
const char* const kFallbackFolder = "/usr/share/fonts/truetype/dejavu";
const char* const kFallbackFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

const char* const kFamilyFiles[] = {"LiberationSans", "LiberationSerif"};
const char* const kStyleFiles[] = {"-Regular.ttf", "-Bold.ttf", "-Italic.ttf", "-BoldItalic.ttf"};

QString fileOf(int family, int style) {
  return QString::fromLatin1(kFamilyFiles[family]) + QString::fromLatin1(kStyleFiles[style]);
}

QByteArray nameOf(hb_face_t* face) {
  char name[128] = {};
  unsigned size = sizeof name;
  hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name);
  QByteArray kept(name, size);
  // A PDF name takes it as it is only when it holds no delimiter or blank.
  kept.replace(' ', "");
  return kept.isEmpty() ? QByteArrayLiteral("Font") : kept;
}

}  // namespace

FontStyle fontStyle(bool bold, bool italic) {
  return static_cast<FontStyle>((bold ? 1 : 0) + (italic ? 2 : 0));
}

FontFamily fontFamily(const QString& name) {
  return name == QLatin1String("Times New Roman") ? FontFamily::Serif : FontFamily::Sans;
}

QString installedFamilyName(FontFamily family) {
  return family == FontFamily::Serif ? QStringLiteral("Liberation Serif")
                                     : QStringLiteral("Liberation Sans");
}

FontFace::FontFace(const QString& path) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(QFile::encodeName(path).constData());
  if (blob) {
    face_ = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
  }
  glyphCount_ = face_ ? hb_face_get_glyph_count(face_) : 0;
  if (glyphCount_ == 0) {
    hb_face_destroy(face_);
    raiseFailure(errnum::kFileNotFound,
                 QStringLiteral("Fonte não encontrada ou ilegível: ") + path);
  }
  unitsPerEm_ = hb_face_get_upem(face_);
  font_ = hb_font_create(face_);
  hb_font_set_scale(font_, static_cast<int>(unitsPerEm_), static_cast<int>(unitsPerEm_));
  hb_font_extents_t extents{};
  hb_font_get_h_extents(font_, &extents);
  ascender_ = extents.ascender;
  descender_ = extents.descender;
  lineGap_ = extents.line_gap;
  postScriptName_ = nameOf(face_);
  italic_ = hb_style_get_value(font_, HB_STYLE_TAG_ITALIC) > 0.5f;
  hb_font_make_immutable(font_);
  missingBox_ = glyphOf(U'\u25A1');
}

FontFace::~FontFace() {
  hb_font_destroy(font_);
  hb_face_destroy(face_);
}

int FontFace::advance(hb_codepoint_t glyph) const {
  return hb_font_get_glyph_h_advance(font_, glyph);
}

hb_codepoint_t FontFace::glyphOf(char32_t character) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(font_, character, &glyph) ? glyph : 0;
}

FontFaces::FontFaces(const QString& folder, const QString& fallbackFolder)
    : fallbackFolder_(fallbackFolder) {
  for (int family = 0; family < 2; ++family)
    for (int style = 0; style < 4; ++style)
      faces_[family][style] =
          std::make_unique<FontFace>(QDir(folder).filePath(fileOf(family, style)));
}

const FontFace& FontFaces::fallback(FontStyle style) const {
  const int weight = style == FontStyle::Bold || style == FontStyle::BoldItalic ? 1 : 0;
  const std::lock_guard<std::mutex> loading(fallbackLoading_);
  if (!fallbacks_[weight])
    fallbacks_[weight] =
        std::make_unique<FontFace>(QDir(fallbackFolder_).filePath(kFallbackFiles[weight]));
  return *fallbacks_[weight];
}

const FontFaces& FontFaces::installed() {
  static const FontFaces faces(
      [] {
        for (const char* folder : kFontFolders)
          if (QFile::exists(QDir(folder).filePath(fileOf(0, 0))))
            return QString::fromLatin1(folder);
        return QString::fromLatin1(kFontFolders[0]);
      }(),
      QString::fromLatin1(kFallbackFolder));
  return faces;
}

}  // namespace danfe
