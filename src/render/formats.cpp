#include "render/formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace danfe {
namespace {

// A number as decimal digits: the magnitude's integer and fraction digits and its sign.
struct Decimal {
  bool negative = false;
  QString integer;
  QString fraction;
};

Decimal decimalOf(double value) {
  char buffer[400];
  // The shortest text that reads back as the same double: 2.675 stays 2.675, so that
  // rounding the shown digits does what the reader of the number expects.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::fixed);
  const QString text = QString::fromLatin1(buffer, result.ptr - buffer);
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  Decimal decimal;
  decimal.negative = std::signbit(value);
  decimal.integer = point < 0 ? text : text.left(point);
  decimal.fraction = point < 0 ? QString() : text.mid(point + 1);
  return decimal;
}

Decimal decimalOf(Money value) {
  const int64_t raw = value.raw();
  const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : raw;
  Decimal decimal;
  decimal.negative = raw < 0;
  decimal.integer = QString::number(magnitude / Money::kScale);
  decimal.fraction = QStringLiteral("%1").arg(magnitude % Money::kScale, 4, 10, QLatin1Char('0'));
  return decimal;
}

// Keeps `decimals` fraction digits, halves away from zero (the sign is kept apart).
void roundTo(Decimal& decimal, int decimals) {
  QString fraction = decimal.fraction.leftJustified(decimals + 1, QLatin1Char('0'));
  const bool up = fraction.at(decimals) >= QLatin1Char('5');
  QString digits = decimal.integer + fraction.left(decimals);
  for (qsizetype i = digits.size() - 1; up && i >= 0; --i) {
    if (digits[i] == QLatin1Char('9')) {
      digits[i] = QLatin1Char('0');
      if (i == 0) digits.prepend(QLatin1Char('1'));
    } else {
      digits[i] = QChar(digits[i].unicode() + 1);
      break;
    }
  }
  decimal.integer = digits.left(digits.size() - decimals);
  decimal.fraction = digits.right(decimals);
}

struct NumberPattern {
  int minimumIntegerDigits = 0;
  int fixedDecimals = 0;
  int optionalDecimals = 0;
  bool grouped = false;
};

NumberPattern parsePattern(const QString& pattern) {
  const QString text =
      pattern.compare(QLatin1String("standard"), Qt::CaseInsensitive) == 0 ? QStringLiteral("#,##0.00")
                                                                           : pattern;
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  const QString integerPart = point < 0 ? text : text.left(point);
  const QString fractionPart = point < 0 ? QString() : text.mid(point + 1);
  NumberPattern parsed;
  parsed.minimumIntegerDigits = int(integerPart.count(QLatin1Char('0')));
  parsed.grouped = integerPart.contains(QLatin1Char(','));
  parsed.fixedDecimals = int(fractionPart.count(QLatin1Char('0')));
  parsed.optionalDecimals = int(fractionPart.count(QLatin1Char('#')));
  return parsed;
}

QString grouped(const QString& digits) {
  QString result;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) result += QLatin1Char('.');
    result += digits[i];
  }
  return result;
}

QString render(Decimal decimal, const QString& pattern) {
  const NumberPattern parsed = parsePattern(pattern);
  roundTo(decimal, parsed.fixedDecimals + parsed.optionalDecimals);
  QString integer = decimal.integer;
  while (integer.size() > 1 && integer.startsWith(QLatin1Char('0'))) integer.remove(0, 1);
  if (integer == QLatin1String("0") && parsed.minimumIntegerDigits == 0) integer.clear();
  integer = integer.rightJustified(parsed.minimumIntegerDigits, QLatin1Char('0'));
  QString fraction = decimal.fraction;
  while (fraction.size() > parsed.fixedDecimals && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  const QString shown = integer + fraction;
  const bool zero = std::all_of(shown.begin(), shown.end(), [](QChar c) { return c == QLatin1Char('0'); });
  QString text = parsed.grouped ? grouped(integer) : integer;
  if (!fraction.isEmpty()) text += QLatin1Char(',') + fraction;
  return decimal.negative && !zero ? QLatin1Char('-') + text : text;
}

QString qtDatePattern(const QString& pattern) {
  if (pattern == QLatin1String("hh:mm")) return QStringLiteral("HH:mm");
  QString qt = pattern;
  return qt.replace(QLatin1String("mm"), QLatin1String("MM"));
}

QDateTime parseDate(const QString& text) {
  static const char* const kForms[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                       "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd",
                                       "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "d/M/yyyy"};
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

QString formatNumber(Money value, const QString& pattern) { return render(decimalOf(value), pattern); }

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
