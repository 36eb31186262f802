#include "picture/picture.h"

#include <png.h>

#include <cstring>

namespace danfe {
namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A picture larger than this once decoded is refused rather than filling the memory: a logo
// is a few hundred pixels wide.
constexpr qint64 kMaxDecodedBytes = qint64{256} << 20;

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

// The size and components from the frame header, walking the segments before it.
std::optional<Picture> readJpeg(const QByteArray& file) {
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

std::optional<Picture> readPicture(const QByteArray& file) {
  if (file.startsWith("\xff\xd8")) return readJpeg(file);
  const auto signature = reinterpret_cast<const char*>(kPngSignature);
  if (file.startsWith(QByteArrayView(signature, sizeof kPngSignature))) return readPng(file);
  return std::nullopt;
}

}  // namespace danfe
