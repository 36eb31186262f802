#pragma once

#include <QLineEdit>

namespace danfe {

// An edit box for a decimal number such as a weight.  The operator may type "," or "." as the
// decimal mark; once the edit is done the box shows the number with "." as decimal mark, no
// grouping, two to three decimals (12.50, 1234.125).  That text is what gets stored, and a
// reader that takes the leading number of a text (digits and one ".") gets the same number
// back, which a Brazilian "1.234,50" would not give (it reads as 1.234).
class NumericEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kMaxDecimals = 3;

  explicit NumericEdit(QWidget* parent = nullptr);

  // The number in the box as typed so far (0 for an empty box).
  double value() const;
  // Shows the number, rounded to three decimals, in the box's format.
  void setValue(double number);
  // Re-shows what was typed in the box's format, so that the text equals the number it holds.
  void commitInput() { setValue(value()); }

  static QString formatNumber(double number);
  // "12,5", " 12.5 ", "-3" -> the number; 0 for an empty text or a text that is not one.
  static double parseNumber(const QString& text);
};

}  // namespace danfe
