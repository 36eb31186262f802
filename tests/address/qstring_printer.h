#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure output for the address tests: texts between quotes, lists in brackets.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '[';
  for (qsizetype i = 0; i < texts.size(); ++i) {
    if (i > 0) *out << ", ";
    PrintTo(texts[i], out);
  }
  *out << ']';
}
