#pragma once

#include <QByteArray>
#include <QString>

namespace danfe {

// Appends a number as PDF writes it: at most `decimals` decimals, no trailing zeros, no
// exponent, then a blank.
void appendNumber(QByteArray& out, double value, int decimals = 2);

// A text string of the document information: literal when it is plain ASCII, else UTF-16
// with its byte order mark.
QByteArray textString(const QString& text);

// Appends bytes as a literal string, escaping what a literal string cannot hold as it is.
void appendLiteral(QByteArray& out, const char* bytes, qsizetype size);

}  // namespace danfe
