#include "diagnostics/value.h"

#include "diagnostics/failure.h"

#include <cmath>
#include <limits>

namespace danfe {
namespace {

template <class Int>
Int toInteger(double value) {
  if (!std::isfinite(value)) raiseFailure(errnum::kOverflow);
  const double rounded = roundHalfEven(value);
  if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<Int>::max()))
    raiseFailure(errnum::kOverflow);
  return static_cast<Int>(rounded);
}

bool isNumericType(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool: return true;
    default: return false;
  }
}

// A numeric text: blanks around it, an optional sign, digits with one decimal mark ("." or
// ","); anything else is a type mismatch.
double parseNumber(const QString& text) {
  QString t = text.trimmed();
  bool ok = false;
  double value = t.toDouble(&ok);
  if (!ok && t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.')))
    value = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (!ok) raiseFailure(errnum::kTypeMismatch);
  return value;
}

}  // namespace

int16_t toInt16(double value) { return toInteger<int16_t>(value); }
int32_t toInt32(double value) { return toInteger<int32_t>(value); }

Value::Value(QVariant variant) : variant_(std::move(variant)) {}

void Value::requireNotNull() const {
  if (isNull()) raiseFailure(errnum::kInvalidNull);
}

QString Value::toText() const {
  requireNotNull();
  if (variant_.typeId() == QMetaType::Double) return QString::number(variant_.toDouble(), 'g', 15);
  if (variant_.typeId() == QMetaType::Bool) return variant_.toBool() ? "True" : "False";
  return variant_.toString();
}

double Value::toDouble() const {
  requireNotNull();
  if (isNumericType(variant_)) return variant_.toDouble();
  return parseNumber(variant_.toString());
}

Money Value::toMoney() const {
  requireNotNull();
  if (variant_.typeId() == QMetaType::Double || variant_.typeId() == QMetaType::Float)
    return Money::fromDouble(variant_.toDouble());
  if (isNumericType(variant_)) return Money::fromInteger(variant_.toLongLong());
  return Money::fromText(variant_.toString());
}

int16_t Value::toInt16() const { return danfe::toInt16(toDouble()); }
int32_t Value::toInt32() const { return danfe::toInt32(toDouble()); }

int64_t Value::toInt64() const {
  const double value = toDouble();
  if (!std::isfinite(value) || std::fabs(value) >= 9.2233720368547758e18)
    raiseFailure(errnum::kOverflow);
  return static_cast<int64_t>(roundHalfEven(value));
}

bool Value::toBool() const {
  requireNotNull();
  if (isNumericType(variant_)) return variant_.toDouble() != 0.0;
  const QString t = variant_.toString().trimmed();
  if (t.compare("True", Qt::CaseInsensitive) == 0 ||
      t.compare("Verdadeiro", Qt::CaseInsensitive) == 0)
    return true;
  if (t.compare("False", Qt::CaseInsensitive) == 0 || t.compare("Falso", Qt::CaseInsensitive) == 0)
    return false;
  return parseNumber(t) != 0.0;
}

QDateTime Value::toDate() const {
  requireNotNull();
  if (variant_.typeId() == QMetaType::QDateTime) return variant_.toDateTime();
  if (variant_.typeId() == QMetaType::QDate) return variant_.toDate().startOfDay();
  const QString t = variant_.toString().trimmed();
  for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm",
                             "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
    const QDateTime parsed = QDateTime::fromString(t, QString::fromLatin1(format));
    if (parsed.isValid()) return parsed;
  }
  raiseFailure(errnum::kTypeMismatch);
}

}  // namespace danfe
