#pragma once

#include <QSet>
#include <QString>

// The split only cuts the line and joins pieces with blanks, so every character of a result
// is a blank or a character of the line.  Gives the first one that is not, or 0.
inline uint foreignCharacter(const QString& line, const QString& result) {
  const QList<uint> codes = line.toUcs4();
  const QSet<uint> lineCharacters(codes.begin(), codes.end());
  for (uint code : result.toUcs4())
    if (code != uint(u' ') && !lineCharacters.contains(code)) return code;
  return 0;
}

inline bool isTrimmed(const QString& result) {
  return !result.startsWith(u' ') && !result.endsWith(u' ');
}
