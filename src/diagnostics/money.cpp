#include "diagnostics/money.h"

#include "diagnostics/failure.h"

#include <cmath>
#include <limits>

namespace danfe {
namespace {

using Wide = __int128;

int64_t narrowed(Wide value) {
  if (value > std::numeric_limits<int64_t>::max() || value < std::numeric_limits<int64_t>::min())
    raiseFailure(errnum::kOverflow);
  return static_cast<int64_t>(value);
}

// numerator / denominator rounded half to even (denominator > 0).
Wide dividedHalfEven(Wide numerator, Wide denominator) {
  Wide quotient = numerator / denominator;
  Wide remainder = numerator % denominator;
  if (remainder < 0) {
    remainder += denominator;
    quotient -= 1;
  }
  const Wide twice = remainder * 2;
  if (twice > denominator || (twice == denominator && quotient % 2 != 0)) quotient += 1;
  return quotient;
}

}  // namespace

double roundHalfEven(double value) { return std::nearbyint(value); }

Money Money::fromDouble(double value) {
  const double scaled = value * kScale;
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2233720368547758e18)
    raiseFailure(errnum::kOverflow);
  // Decide the rounding on the value's decimal text, so that 0.00005 (stored in binary a hair
  // below) is a true half and goes to the even neighbour.
  return fromText(QString::number(value, 'f', 10));
}

Money Money::fromInteger(int64_t units) { return Money(narrowed(Wide(units) * kScale)); }

Money Money::fromText(const QString& text) {
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool negative = false;
  if (t.startsWith('-') || t.startsWith('+')) {
    negative = t.startsWith('-');
    t.remove(0, 1);
  }
  const qsizetype dot = t.indexOf('.');
  const QString whole = dot < 0 ? t : t.left(dot);
  const QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
  const auto allDigits = [](const QString& s) {
    for (QChar c : s)
      if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
  };
  if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction))
    raiseFailure(errnum::kTypeMismatch);
  Wide units = 0;
  for (QChar c : whole) {
    units = units * 10 + (c.unicode() - '0');
    if (units > Wide(std::numeric_limits<int64_t>::max())) raiseFailure(errnum::kOverflow);
  }
  Wide decimals = 0;
  Wide denominator = 1;
  for (QChar c : fraction.left(30)) {
    decimals = decimals * 10 + (c.unicode() - '0');
    denominator *= 10;
  }
  Wide raw = units * kScale + dividedHalfEven(decimals * kScale, denominator);
  return Money(narrowed(negative ? -raw : raw));
}

QString Money::toPlainText() const {
  const Wide magnitude = raw_ < 0 ? -Wide(raw_) : Wide(raw_);
  QString text = QString::number(static_cast<unsigned long long>(magnitude / kScale));
  const int fraction = static_cast<int>(magnitude % kScale);
  if (fraction != 0) {
    QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
    while (digits.endsWith('0')) digits.chop(1);
    text += QLatin1Char('.') + digits;
  }
  return raw_ < 0 ? QLatin1Char('-') + text : text;
}

Money Money::operator-() const { return Money(narrowed(-Wide(raw_))); }

Money& Money::operator+=(Money other) {
  raw_ = narrowed(Wide(raw_) + other.raw_);
  return *this;
}

Money& Money::operator-=(Money other) {
  raw_ = narrowed(Wide(raw_) - other.raw_);
  return *this;
}

Money operator*(Money a, Money b) {
  return Money(narrowed(dividedHalfEven(Wide(a.raw_) * b.raw_, Money::kScale)));
}

Money operator*(Money a, int64_t factor) { return Money(narrowed(Wide(a.raw_) * factor)); }

Money operator/(Money a, Money b) {
  if (b.raw_ == 0) raiseFailure(errnum::kDivisionByZero);
  Wide numerator = Wide(a.raw_) * Money::kScale;
  Wide denominator = b.raw_;
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  return Money(narrowed(dividedHalfEven(numerator, denominator)));
}

}  // namespace danfe
