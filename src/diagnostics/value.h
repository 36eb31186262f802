#pragma once

#include "diagnostics/money.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace danfe {

// Converts a number to a 16- or 32-bit integer, halves to the even neighbour; failure 6 when
// it does not fit.
int16_t toInt16(double value);
int32_t toInt32(double value);

// A value read from the database or the command line that may be Null.  Every conversion of
// Null to a number, date, boolean or text raises failure 94; a text that is not a number
// raises 13; a number that does not fit raises 6.
class Value {
 public:
  Value() = default;                              // Null
  Value(QVariant variant);                        // NOLINT: a QVariant that isNull() is Null
  Value(const QString& text) : variant_(text) {}  // NOLINT
  Value(const char* text) : variant_(QString::fromUtf8(text)) {}  // NOLINT

  bool isNull() const { return variant_.isNull() || !variant_.isValid(); }
  const QVariant& variant() const { return variant_; }

  QString toText() const;
  double toDouble() const;
  Money toMoney() const;
  int16_t toInt16() const;
  int32_t toInt32() const;
  int64_t toInt64() const;
  bool toBool() const;
  QDateTime toDate() const;

  // Text of the value, or the empty text when Null (the old "& \"\"" idiom).
  QString textOrEmpty() const { return isNull() ? QString() : toText(); }

 private:
  void requireNotNull() const;
  QVariant variant_;
};

}  // namespace danfe
