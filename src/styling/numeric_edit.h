#pragma once

#include <QLineEdit>

namespace danfe {

// The number at the start of a text, as the weight fields read a stored weight: blanks are
// skipped wherever they stand, then an optional sign and digits.  When the digits hold a
// comma it is the decimal mark and the dots before it group thousands ("1.234,5" is 1234.5,
// "12,50" is 12.5); otherwise one dot is the decimal mark ("12.5").  Reading stops at the
// first other character; a text without a leading number is 0.
double leadingNumber(const QString& text);

// An edit box for a decimal number such as a weight.  It shows the number with Brazilian
// marks, two or three decimals (12,50; 1.234,50; 0,125).  That text is what gets stored, and
// leadingNumber() reads it back as the same number.
class NumericEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kMaxDecimals = 3;

  explicit NumericEdit(QWidget* parent = nullptr);

  // The number in the box as typed so far (0 for an empty box).
  double value() const { return leadingNumber(text()); }
  // Shows the number, rounded to three decimals, in the box's format.
  void setValue(double number);
  // Re-shows what was typed in the box's format, so that the text is the number it holds.
  void commitInput() { setValue(value()); }

  static QString formatNumber(double number);
};

}  // namespace danfe
