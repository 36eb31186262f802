#include "styling/numeric_edit.h"

#include <QLocale>
#include <QRegularExpressionValidator>

#include <cmath>

namespace danfe {
namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString withoutBlanks(const QString& text) {
  QString kept;
  for (QChar c : text)
    if (!c.isSpace()) kept += c;
  return kept;
}

// The digits and marks that start the text, as a plain decimal text with "." as decimal mark.
QString plainDecimal(const QString& run) {
  const qsizetype comma = run.indexOf(QLatin1Char(','));
  if (comma >= 0) {
    QString fraction = run.mid(comma + 1);
    qsizetype digits = 0;
    while (digits < fraction.size() && isAsciiDigit(fraction[digits])) ++digits;
    return QString(run.left(comma)).remove(QLatin1Char('.')) + QLatin1Char('.') +
           fraction.left(digits);
  }
  const qsizetype secondDot = run.indexOf(QLatin1Char('.'), run.indexOf(QLatin1Char('.')) + 1);
  return secondDot > 0 ? run.left(secondDot) : run;
}

}  // namespace

double leadingNumber(const QString& text) {
  const QString compact = withoutBlanks(text);
  qsizetype start = 0;
  const bool negative = compact.startsWith(QLatin1Char('-'));
  if (negative || compact.startsWith(QLatin1Char('+'))) start = 1;
  qsizetype end = start;
  while (end < compact.size() && (isAsciiDigit(compact[end]) || compact[end] == QLatin1Char('.') ||
                                  compact[end] == QLatin1Char(',')))
    ++end;
  bool ok = false;
  const double number = plainDecimal(compact.mid(start, end - start)).toDouble(&ok);
  if (!ok) return 0.0;
  return negative ? -number : number;
}

NumericEdit::NumericEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Up to twelve integer digits keep three decimals exact in a double.
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("^\\s*-?[\\d.]{0,16}(,\\d{0,3})?\\s*$")), this));
  connect(this, &QLineEdit::editingFinished, this, &NumericEdit::commitInput);
}

void NumericEdit::setValue(double number) {
  const QString formatted = formatNumber(number);
  if (formatted != text()) setText(formatted);
}

QString NumericEdit::formatNumber(double number) {
  const double rounded = std::round(number * 1000.0) / 1000.0;
  QString text = QLocale(QLocale::Portuguese, QLocale::Brazil)
                     .toString(rounded == 0.0 ? 0.0 : rounded, 'f', kMaxDecimals);
  if (text.endsWith(QLatin1Char('0'))) text.chop(1);
  return text;
}

}  // namespace danfe
