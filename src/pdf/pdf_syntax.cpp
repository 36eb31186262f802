#include "pdf/pdf_syntax.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace danfe {

void appendNumber(QByteArray& out, double value, int decimals) {
  static constexpr int64_t kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  decimals = std::clamp(decimals, 0, 6);
  const int64_t scale = kScales[decimals];
  // Whole numbers of the last decimal, so that no value is ever written "-0".
  const auto units = static_cast<int64_t>(std::llround(value * static_cast<double>(scale)));
  char digits[32];
  char* end = digits + sizeof digits;
  char* at = end;
  uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  uint64_t fraction = magnitude % static_cast<uint64_t>(scale);
  magnitude /= static_cast<uint64_t>(scale);
  int places = decimals;
  while (places > 0 && fraction % 10 == 0) {
    fraction /= 10;
    --places;
  }
  if (places > 0) {
    for (int i = 0; i < places; ++i, fraction /= 10) *--at = static_cast<char>('0' + fraction % 10);
    *--at = '.';
  }
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (units < 0) *--at = '-';
  out.append(at, end - at);
  out.append(' ');
}

void appendLiteral(QByteArray& out, const char* bytes, qsizetype size) {
  out.append('(');
  for (qsizetype i = 0; i < size; ++i) {
    const char byte = bytes[i];
    // A bare end of line inside a string would be read back as a line feed.
    switch (byte) {
      case '(': case ')': case '\\': out.append('\\').append(byte); break;
      case '\r': out.append("\\r"); break;
      case '\n': out.append("\\n"); break;
      default: out.append(byte);
    }
  }
  out.append(')');
}

QByteArray textString(const QString& text) {
  QByteArray out;
  bool plain = true;
  for (const QChar c : text) plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
  if (plain) {
    const QByteArray ascii = text.toLatin1();
    appendLiteral(out, ascii.constData(), ascii.size());
    return out;
  }
  out = "<FEFF";
  for (const QChar c : text) out.append(QByteArray::number(c.unicode(), 16).rightJustified(4, '0'));
  out.append('>');
  return out;
}

}  // namespace danfe
