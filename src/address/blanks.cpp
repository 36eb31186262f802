#include "address/blanks.h"

namespace danfe {

QString trimBlanks(const QString& sTexto) {
  qsizetype first = 0;
  qsizetype last = sTexto.size();
  while (first < last && sTexto[first] == u' ') ++first;
  while (last > first && sTexto[last - 1] == u' ') --last;
  return sTexto.mid(first, last - first);
}

bool isBlank(const QString& sTexto) { return trimBlanks(sTexto).isEmpty(); }

}  // namespace danfe
