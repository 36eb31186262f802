#include "address/blanks.h"

namespace danfe {

QString trimBlanks(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first] == u' ') ++first;
  while (last > first && text[last - 1] == u' ') --last;
  return text.mid(first, last - first);
}

bool isBlank(const QString& text) { return trimBlanks(text).isEmpty(); }

}  // namespace danfe
