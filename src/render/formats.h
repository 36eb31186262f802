#pragma once

#include "diagnostics/money.h"

#include <QDateTime>
#include <QString>

namespace danfe {

// The format patterns of the DANFE, always with Brazilian marks ("." between thousands, ","
// before decimals, "/" in dates).  Number patterns are made of "0" (a digit always shown),
// "#" (a digit shown when significant), "," (group thousands) and "." (decimal mark);
// "standard" is "#,##0.00".  Shown digits are rounded to the nearest, halves away from zero.
QString formatNumber(double value, const QString& pattern);
QString formatNumber(Money value, const QString& pattern);

// A decimal text as a document writes it with the Brazilian marks and its thousands grouped,
// keeping every significant decimal it has and at least `minimumDecimals`: with two,
// "1234.5" gives "1.234,50" and "5850.5850585058" "5.850,5850585058", "7.2500000000" "7,25".
QString formatWrittenDecimal(const QString& written, int minimumDecimals);

// Reads back a number written with the Brazilian marks ("1.234,5"); 0 when it is none.
double parseBrazilianNumber(const QString& text);

// "dd/mm/yyyy", "dd/mm/yy" or "hh:mm" applied to a date and time.
QString formatDate(const QDateTime& moment, const QString& pattern);
// The same on a text holding a date; a text that holds no date comes back unchanged.
QString formatDate(const QString& text, const QString& pattern);

// Each "@" of the mask takes one character of the text, the placeholders filled from the right
// and shown blank when the text runs out; other characters of the mask are copied.  Characters
// beyond the mask's placeholders go in front.  An empty or blank text gives the empty text.
QString formatMask(const QString& text, const QString& mask);

}  // namespace danfe
