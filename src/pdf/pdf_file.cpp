#include "pdf/pdf_file.h"

#include "diagnostics/failure.h"

#include <QCryptographicHash>

#include <libdeflate.h>

#include <cstdio>

namespace danfe {

Deflater::Deflater(int level) : compressor_(libdeflate_alloc_compressor(level)) {
  if (!compressor_) raiseFailure(errnum::kOutOfMemory);
}

Deflater::~Deflater() { libdeflate_free_compressor(compressor_); }

QByteArray Deflater::compress(QByteArrayView data) const {
  QByteArray out(static_cast<qsizetype>(libdeflate_zlib_compress_bound(
                     compressor_, static_cast<size_t>(data.size()))),
                 Qt::Uninitialized);
  const size_t size = libdeflate_zlib_compress(compressor_, data.data(),
                                               static_cast<size_t>(data.size()), out.data(),
                                               static_cast<size_t>(out.size()));
  if (size == 0) raiseFailure(errnum::kOutOfMemory);
  out.truncate(static_cast<qsizetype>(size));
  return out;
}

PdfFile::PdfFile(int deflateLevel) : offsets_(1, 0), deflater_(deflateLevel) {
  // The second line's high bytes tell a transfer that the file is binary.
  bytes_ = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
}

int PdfFile::reserve() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size() - 1);
}

void PdfFile::begin(int number) {
  offsets_[static_cast<size_t>(number)] = bytes_.size();
  bytes_.append(QByteArray::number(number)).append(" 0 obj\n");
}

void PdfFile::write(int number, QByteArrayView value) {
  begin(number);
  bytes_.append(value).append("\nendobj\n");
}

void PdfFile::writeStream(int number, QByteArrayView entries, QByteArrayView data) {
  const QByteArray compressed = deflater_.compress(data);
  QByteArray withFilter = entries.toByteArray();
  withFilter.append("/Filter /FlateDecode ");
  writeRawStream(number, withFilter, compressed);
}

void PdfFile::writeRawStream(int number, QByteArrayView entries, QByteArrayView data) {
  begin(number);
  bytes_.append("<< ").append(entries).append("/Length ").append(QByteArray::number(data.size()));
  bytes_.append(" >>\nstream\n").append(data).append("\nendstream\nendobj\n");
}

QByteArray PdfFile::finish(int catalog, int info) {
  const qsizetype xref = bytes_.size();
  const QByteArray id =
      QCryptographicHash::hash(bytes_, QCryptographicHash::Md5).toHex().toUpper();
  bytes_.append("xref\n0 ").append(QByteArray::number(offsets_.size())).append('\n');
  bytes_.append("0000000000 65535 f \n");
  char entry[24];
  for (size_t number = 1; number < offsets_.size(); ++number) {
    if (offsets_[number] == 0) raiseFailure(errnum::kInvalidCall);
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n",
                  static_cast<long long>(offsets_[number]));
    bytes_.append(entry, 20);
  }
  bytes_.append("trailer\n<< /Size ").append(QByteArray::number(offsets_.size()));
  bytes_.append(" /Root ").append(QByteArray::number(catalog)).append(" 0 R /Info ");
  bytes_.append(QByteArray::number(info)).append(" 0 R /ID [<").append(id).append("> <");
  bytes_.append(id).append(">] >>\nstartxref\n").append(QByteArray::number(xref));
  bytes_.append("\n%%EOF\n");
  return std::move(bytes_);
}

}  // namespace danfe
