#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

struct libdeflate_compressor;

namespace danfe {

// The level the streams are compressed at: half the compression time of level 6 for a file 3 %
// larger; level 1 would make a long document's file larger than the toolkit's writer made it
// (docs/performance.md).
inline constexpr int kDeflateLevel = 4;

// Compresses streams for FlateDecode (zlib format) with libdeflate.
class Deflater {
 public:
  explicit Deflater(int level = kDeflateLevel);
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  QByteArray compress(QByteArrayView data) const;

 private:
  libdeflate_compressor* compressor_;
};

// A PDF file being written: numbered objects in any order, then the classic cross-reference
// table and the trailer.  Numbers are handed out first and filled in later, so that an object
// can name one written after it (a page its fonts, written once the document is done).
class PdfFile {
 public:
  explicit PdfFile(int deflateLevel = kDeflateLevel);

  int reserve();
  // The object's value: a dictionary, an array...
  void write(int number, QByteArrayView value);
  // A stream with the dictionary entries given (the length is added), compressed.
  void writeStream(int number, QByteArrayView entries, QByteArrayView data);
  // The same, with data compressed already (or not to be: /Filter given in `entries`).
  void writeRawStream(int number, QByteArrayView entries, QByteArrayView data);
  const Deflater& deflater() const { return deflater_; }

  // The whole file; every reserved object must have been written.
  QByteArray finish(int catalog, int info);

 private:
  void begin(int number);

  QByteArray bytes_;
  std::vector<qsizetype> offsets_;  // by object number; 0 when not written yet
  Deflater deflater_;
};

}  // namespace danfe
