#include "pdf/pdf_syntax.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace danfe {

void appendNumber(QByteArray& out, double value, int decimals) {
  // A value that rounds to zero is written "0", never "-0".
  static constexpr double kHalfUnits[] = {0.5, 0.05, 0.005, 0.0005, 0.00005, 0.000005, 0.0000005};
  if (std::abs(value) < kHalfUnits[std::clamp(decimals, 0, 6)]) value = 0;
  char digits[32];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value,
                                    std::chars_format::fixed, decimals);
  if (decimals > 0 && error == std::errc()) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  out.append(digits, end - digits);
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
