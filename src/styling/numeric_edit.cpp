#include "styling/numeric_edit.h"

#include <QRegularExpressionValidator>

#include <cmath>

namespace danfe {

NumericEdit::NumericEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Up to twelve integer digits keep three decimals exact in a double.
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("^\\s*-?\\d{0,12}([.,]\\d{0,3})?\\s*$")), this));
  connect(this, &QLineEdit::editingFinished, this, &NumericEdit::commitInput);
}

double NumericEdit::value() const { return parseNumber(text()); }

void NumericEdit::setValue(double number) {
  const QString formatted = formatNumber(number);
  if (formatted != text()) setText(formatted);
}

QString NumericEdit::formatNumber(double number) {
  const double rounded = std::round(number * 1000.0) / 1000.0;
  QString text = QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', kMaxDecimals);
  if (text.endsWith(QLatin1Char('0'))) text.chop(1);
  return text;
}

double NumericEdit::parseNumber(const QString& text) {
  QString plain = text.trimmed();
  plain.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double number = plain.toDouble(&ok);
  return ok ? number : 0.0;
}

}  // namespace danfe
