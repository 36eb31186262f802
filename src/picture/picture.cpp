#include "picture/picture.h"

#include <png.h>

// jpeglib.h uses FILE and size_t without including their headers.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace danfe {
namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A picture larger than this once decoded is refused rather than filling the memory: a logo
// is a few hundred pixels wide.
constexpr qint64 kMaxDecodedBytes = qint64{256} << 20;

// A logo is a few hundred pixels a side; a header claiming more than this is refused before
// anything is decoded (a viewer would spend seconds on every page drawing it).
constexpr int kMaxJpegSide = 10000;

unsigned byteAt(const QByteArray& file, qsizetype at) {
  return static_cast<unsigned char>(file[at]);
}

unsigned bigEndian16(const QByteArray& file, qsizetype at) {
  return byteAt(file, at) << 8 | byteAt(file, at + 1);
}

bool isFrameMarker(unsigned marker) {
  // Start of frame in every coding; C4, C8 and CC are tables and a reserved code.
  return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool isAdobeSegment(const QByteArray& file, qsizetype payload, qsizetype length) {
  return length >= 12 && file.mid(payload, 5) == "Adobe";
}

// libjpeg's errors end the decoding where they arise, and so do its warnings: on a premature
// end or corrupt scan data it would go on, filling the rest of the picture with grey.
struct StrictJpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf failed;
};

[[noreturn]] void stopDecoding(j_common_ptr decoder) {
  std::longjmp(reinterpret_cast<StrictJpegErrors*>(decoder->err)->failed, 1);
}

void onJpegMessage(j_common_ptr decoder, int level) {
  if (level < 0) stopDecoding(decoder);  // a warning; trace messages are left alone
}

// Whether every scan of the JPEG decodes without a fault, to the end of its image.  Decoded
// at an eighth of its size: every bit of the entropy-coded data is still read, at a fraction
// of the cost.  Only libjpeg's own memory is used between setjmp and any longjmp.
bool decodesWhole(const QByteArray& file) {
  jpeg_decompress_struct decoder{};
  StrictJpegErrors errors{};
  decoder.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = stopDecoding;
  errors.manager.emit_message = onJpegMessage;
  if (setjmp(errors.failed)) {
    jpeg_destroy_decompress(&decoder);
    return false;
  }
  jpeg_create_decompress(&decoder);
  jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(file.constData()),
               static_cast<unsigned long>(file.size()));
  jpeg_read_header(&decoder, TRUE);
  decoder.scale_num = 1;
  decoder.scale_denom = 8;
  decoder.dct_method = JDCT_IFAST;
  decoder.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&decoder);
  JSAMPARRAY row = (*decoder.mem->alloc_sarray)(
      reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE,
      decoder.output_width * static_cast<JDIMENSION>(decoder.output_components), 1);
  while (decoder.output_scanline < decoder.output_height) jpeg_read_scanlines(&decoder, row, 1);
  jpeg_finish_decompress(&decoder);
  jpeg_destroy_decompress(&decoder);
  return true;
}

// The size and components from the frame header, walking the segments before it.
std::optional<Picture> readJpeg(const QByteArray& file, QString& problem) {
  Picture picture;
  bool adobe = false;
  qsizetype at = 2;
  while (at + 4 <= file.size()) {
    if (byteAt(file, at) != 0xff) return std::nullopt;
    const unsigned marker = byteAt(file, at + 1);
    if (marker == 0xff) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd9)) {  // markers without a segment
      at += 2;
      continue;
    }
    const qsizetype length = bigEndian16(file, at + 2);
    const qsizetype payload = at + 4;
    if (length < 2 || payload + length - 2 > file.size()) return std::nullopt;
    if (marker == 0xee) adobe = adobe || isAdobeSegment(file, payload, length);
    if (isFrameMarker(marker)) {
      if (length < 8 || byteAt(file, payload) != 8) return std::nullopt;  // 8-bit samples only
      picture.height = static_cast<int>(bigEndian16(file, payload + 1));
      picture.width = static_cast<int>(bigEndian16(file, payload + 3));
      picture.components = static_cast<int>(byteAt(file, payload + 5));
      const bool knownComponents =
          picture.components == 1 || picture.components == 3 || picture.components == 4;
      if (picture.isNull() || !knownComponents) return std::nullopt;
      if (picture.width > kMaxJpegSide || picture.height > kMaxJpegSide) {
        problem = QStringLiteral("o JPEG diz ter %1 x %2 pixels, mais do que %3 por lado")
                      .arg(picture.width)
                      .arg(picture.height)
                      .arg(kMaxJpegSide);
        return std::nullopt;
      }
      if (!decodesWhole(file)) {
        problem = QStringLiteral("o JPEG está incompleto ou danificado");
        return std::nullopt;
      }
      picture.invertedCmyk = adobe && picture.components == 4;
      picture.file = file;
      picture.format = Picture::Format::Jpeg;
      return picture;
    }
    at = payload + length - 2;
  }
  return std::nullopt;
}

// Every pixel as RGB and, when the file has any transparency, its opacity apart.
std::optional<Picture> readPng(const QByteArray& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.constData(), file.size())) return std::nullopt;
  if (qint64{4} * image.width * image.height > kMaxDecodedBytes) {
    png_image_free(&image);
    return std::nullopt;
  }
  const bool transparent = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  QByteArray rgba(qsizetype{4} * image.width * image.height, Qt::Uninitialized);
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  Picture picture;
  picture.file = file;
  picture.format = Picture::Format::Png;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  const qsizetype pixels = qsizetype{picture.width} * picture.height;
  picture.rgb.resize(3 * pixels);
  if (transparent) picture.alpha.resize(pixels);
  for (qsizetype pixel = 0; pixel < pixels; ++pixel) {
    std::memcpy(picture.rgb.data() + 3 * pixel, rgba.constData() + 4 * pixel, 3);
    if (transparent) picture.alpha[pixel] = rgba[4 * pixel + 3];
  }
  return picture;
}

}  // namespace

std::optional<Picture> readPicture(const QByteArray& file, QString* problem) {
  QString why;
  std::optional<Picture> picture;
  const auto signature = reinterpret_cast<const char*>(kPngSignature);
  if (file.startsWith("\xff\xd8"))
    picture = readJpeg(file, why);
  else if (file.startsWith(QByteArrayView(signature, sizeof kPngSignature)))
    picture = readPng(file);
  if (!picture && problem)
    *problem = why.isEmpty() ? QStringLiteral("não é uma imagem JPEG ou PNG legível") : why;
  return picture;
}

}  // namespace danfe
