#include "render/formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace danfe {
namespace {

// A number as decimal digits: the magnitude's integer and fraction digits and its sign.  Kept
// as Latin-1 bytes: a products table formats thousands of values, and QString copies cost more
// than the digits themselves.
struct Decimal {
  bool negative = false;
  std::string integer;
  std::string fraction;
};

Decimal decimalOf(double value) {
  char buffer[400];
  // The shortest text that reads back as the same double: 2.675 stays 2.675, so that
  // rounding the shown digits does what the reader of the number expects.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
  const std::string_view text(buffer, result.ptr - buffer);
  const std::size_t point = text.find('.');
  Decimal decimal;
  decimal.negative = std::signbit(value);
  decimal.integer = text.substr(0, point);
  decimal.fraction =
      point == std::string_view::npos ? std::string() : std::string(text.substr(point + 1));
  return decimal;
}

Decimal decimalOf(Money value) {
  const int64_t raw = value.raw();
  const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : raw;
  Decimal decimal;
  decimal.negative = raw < 0;
  decimal.integer = std::to_string(magnitude / Money::kScale);
  decimal.fraction = std::to_string(magnitude % Money::kScale + Money::kScale).substr(1);
  return decimal;
}

// Keeps `decimals` fraction digits, halves away from zero (the sign is kept apart).
void roundTo(Decimal& decimal, int decimals) {
  const std::size_t kept = std::size_t(decimals);
  std::string fraction = decimal.fraction;
  if (fraction.size() < kept + 1) fraction.resize(kept + 1, '0');
  const bool up = fraction[kept] >= '5';
  std::string digits = decimal.integer + fraction.substr(0, kept);
  for (std::size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      break;
    }
    digits[i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
  }
  decimal.integer = digits.substr(0, digits.size() - kept);
  decimal.fraction = digits.substr(digits.size() - kept);
}

struct NumberPattern {
  std::size_t minimumIntegerDigits = 0;
  std::size_t fixedDecimals = 0;
  int optionalDecimals = 0;
  bool grouped = false;
};

NumberPattern parsePattern(QStringView pattern) {
  const QStringView text = pattern.compare(QLatin1String("standard"), Qt::CaseInsensitive) == 0
                               ? QStringView(u"#,##0.00")
                               : pattern;
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  const QStringView integerPart = point < 0 ? text : text.left(point);
  const QStringView fractionPart = point < 0 ? QStringView() : text.mid(point + 1);
  NumberPattern parsed;
  parsed.minimumIntegerDigits = std::size_t(integerPart.count(QLatin1Char('0')));
  parsed.grouped = integerPart.contains(QLatin1Char(','));
  parsed.fixedDecimals = std::size_t(fractionPart.count(QLatin1Char('0')));
  parsed.optionalDecimals = int(fractionPart.count(QLatin1Char('#')));
  return parsed;
}

std::string grouped(const std::string& digits) {
  std::string result;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) result += '.';
    result += digits[i];
  }
  return result;
}

QString render(Decimal decimal, QStringView pattern) {
  const NumberPattern parsed = parsePattern(pattern);
  roundTo(decimal, int(parsed.fixedDecimals) + parsed.optionalDecimals);
  std::string integer = decimal.integer;
  const std::size_t firstKept = std::min(integer.find_first_not_of('0'), integer.size() - 1);
  integer.erase(0, integer.empty() ? 0 : firstKept);
  if (integer == "0" && parsed.minimumIntegerDigits == 0) integer.clear();
  if (integer.size() < parsed.minimumIntegerDigits)
    integer.insert(0, parsed.minimumIntegerDigits - integer.size(), '0');
  std::string fraction = decimal.fraction;
  while (fraction.size() > parsed.fixedDecimals && fraction.back() == '0') fraction.pop_back();
  const bool zero = (integer + fraction).find_first_not_of('0') == std::string::npos;
  std::string text = parsed.grouped ? grouped(integer) : integer;
  if (!fraction.empty()) text += ',' + fraction;
  if (decimal.negative && !zero) text.insert(text.begin(), '-');
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString qtDatePattern(const QString& pattern) {
  if (pattern == QLatin1String("hh:mm")) return QStringLiteral("HH:mm");
  QString qt = pattern;
  return qt.replace(QLatin1String("mm"), QLatin1String("MM"));
}

QDateTime parseDate(const QString& text) {
  static const char* const kForms[] = {"yyyy-MM-dd HH:mm:ss",
                                       "yyyy-MM-ddTHH:mm:ss",
                                       "yyyy-MM-dd HH:mm:ss.zzz",
                                       "yyyy-MM-dd",
                                       "dd/MM/yyyy HH:mm:ss",
                                       "dd/MM/yyyy",
                                       "d/M/yyyy"};
  const QString trimmed = text.trimmed();
  for (const char* form : kForms) {
    const QDateTime moment = QDateTime::fromString(trimmed, QLatin1String(form));
    if (moment.isValid()) return moment;
  }
  return {};
}

}  // namespace

QString formatNumber(double value, const QString& pattern) {
  if (!std::isfinite(value)) return QString::number(value);
  return render(decimalOf(value), pattern);
}

QString formatNumber(Money value, const QString& pattern) {
  return render(decimalOf(value), pattern);
}

QString formatWrittenDecimal(const QString& written, int minimumDecimals) {
  const std::string text = written.toStdString();
  const std::size_t point = text.find('.');
  Decimal decimal;
  decimal.integer = text.substr(0, point);
  if (point != std::string::npos) decimal.fraction = text.substr(point + 1);
  while (!decimal.fraction.empty() && decimal.fraction.back() == '0') decimal.fraction.pop_back();
  const auto decimals = std::max(std::size_t(minimumDecimals), decimal.fraction.size());
  return render(std::move(decimal), QStringLiteral("#,##0.") + QString(qsizetype(decimals), u'0'));
}

double parseBrazilianNumber(const QString& text) {
  QString plain = text.trimmed();
  plain.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = plain.toDouble(&ok);
  return ok ? value : 0.0;
}

QString formatDate(const QDateTime& moment, const QString& pattern) {
  return moment.toString(qtDatePattern(pattern));
}

QString formatDate(const QString& text, const QString& pattern) {
  const QDateTime moment = parseDate(text);
  return moment.isValid() ? formatDate(moment, pattern) : text;
}

QString formatMask(const QString& text, const QString& mask) {
  // An absent value prints as nothing, not as the mask's punctuation.
  if (text.trimmed().isEmpty()) return {};
  QString result;
  qsizetype next = text.size() - 1;
  for (qsizetype i = mask.size() - 1; i >= 0; --i) {
    if (mask[i] != QLatin1Char('@')) {
      result.prepend(mask[i]);
    } else {
      result.prepend(next >= 0 ? text[next] : QLatin1Char(' '));
      --next;
    }
  }
  return next >= 0 ? text.left(next + 1) + result : result;
}

}  // namespace danfe
