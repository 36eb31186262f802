#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace danfe {

// Splits one free-text street line into street, number and complement.  `street` is read
// and replaced by the street; `number` and `complement` are only written.  Positions and
// lengths are 16-bit, so a line longer than 32767 characters is reported as an overflow; the
// street then holds the line with its blanks collapsed and the other two are left untouched.
void splitStreetNumberComplement(QString& street, QString& number, QString& complement);

// The number markers and the complement keywords, upper case, in search priority.  Empty
// after a failure (already reported).
QStringList numberMarkers();
QStringList complementKeywords();

// Position (1-based) of the first keyword, in list order, that occurs in `text` at or after
// `start`, ignoring case; `length` gets its length.  0, with `length` 0, when none occurs
// (a start below 1 is reported as an invalid call).
int16_t findFirstOf(const QStringList& keywords, const QString& text, int16_t& length,
                    int16_t start);

// The runs of digits and of non-digits of `text`, left to right; empty for a blank text.  A
// "§" in the text ends a run and is dropped.
QStringList numbersInText(const QString& text);

// Trims `text` and takes each punctuation mark of the strip list off each end at most once.
QString trimEnds(const QString& text);

// Collapses runs of blanks into one and trims both ends.
QString collapseRepeatedSpaces(const QString& text);

// Where the first searches of the split begin: 30 % into a line of the given length, at
// least 1, so that a marker inside an abbreviation at the head of the street is passed over.
int16_t searchStartPosition(int16_t lineLength);

}  // namespace danfe
