#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure output for the address tests: texts between quotes, lists in brackets.
inline void PrintTo(const QString& sTexto, std::ostream* out) {
  *out << '"' << sTexto.toStdString() << '"';
}

inline void PrintTo(const QStringList& colTextos, std::ostream* out) {
  *out << '[';
  for (qsizetype i = 0; i < colTextos.size(); ++i) {
    if (i > 0) *out << ", ";
    PrintTo(colTextos[i], out);
  }
  *out << ']';
}
