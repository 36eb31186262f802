#pragma once

#include <QString>

#include <compare>
#include <cstdint>

namespace danfe {

// Signed 64-bit fixed point with four decimals.  Conversions into money round halves to the
// even neighbour; sums and differences are exact; overflow raises failure 6.
class Money {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Money() = default;
  static constexpr Money fromRaw(int64_t tenThousandths) { return Money(tenThousandths); }
  static Money fromDouble(double value);
  static Money fromInteger(int64_t units);
  // A decimal text with "." or "," as decimal mark (no grouping); failure 13 otherwise.
  static Money fromText(const QString& text);

  constexpr int64_t raw() const { return raw_; }
  double toDouble() const { return static_cast<double>(raw_) / kScale; }
  // Plain decimal text with "." and no trailing zeros: 1234.5, -0.0001, 7.
  QString toPlainText() const;

  Money operator-() const;
  Money& operator+=(Money other);
  Money& operator-=(Money other);
  friend Money operator+(Money a, Money b) { return a += b; }
  friend Money operator-(Money a, Money b) { return a -= b; }
  friend Money operator*(Money a, Money b);  // rounded half to even
  friend Money operator*(Money a, int64_t factor);
  friend Money operator/(Money a, Money b);  // rounded half to even; 11 on zero
  friend constexpr auto operator<=>(Money, Money) = default;
  friend constexpr bool operator==(Money, Money) = default;

 private:
  constexpr explicit Money(int64_t raw) : raw_(raw) {}
  int64_t raw_ = 0;
};

// Rounds to the nearest integer, halves to the even neighbour (as the old runtime did).
double roundHalfEven(double value);

}  // namespace danfe
