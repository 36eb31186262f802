#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace danfe {

// A picture file as it was read, its bytes kept as they are: a JPEG goes into a PDF as its
// bytes, and any toolkit can decode the same bytes again.  A PNG also carries its
// pixels, which a PDF holds decoded.
struct Picture {
  enum class Format { Jpeg, Png };

  QByteArray file;
  Format format = Format::Jpeg;
  int width = 0;  // in pixels
  int height = 0;
  // JPEG: 1 (grey), 3 (colour) or 4 (CMYK) components; CMYK as Adobe's programs write it is
  // stored inverted.
  int components = 3;
  bool invertedCmyk = false;
  // PNG: 8-bit RGB rows, and each pixel's opacity when the file has any (empty: opaque).
  QByteArray rgb;
  QByteArray alpha;

  bool isNull() const { return width <= 0 || height <= 0; }
};

// The picture in a JPEG or PNG file's bytes; none when the bytes are neither, are damaged (a
// JPEG is decoded once to know that it decodes whole, and kept as its bytes), or a JPEG claims
// more than 10 000 pixels a side.  `problem`, when given, then says why (Portuguese).
std::optional<Picture> readPicture(const QByteArray& file, QString* problem = nullptr);

}  // namespace danfe
