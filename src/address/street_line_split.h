#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace danfe {

// Splits one free-text street line into street, number and complement.  sLogradouro is read
// and replaced by the street; sNumero and sComplemento are only written.  Positions and
// lengths are 16-bit, so a line longer than 32767 characters is reported as an overflow; the
// street then holds the line with its blanks collapsed and the other two are left untouched.
void splitStreetNumberComplement(QString& sLogradouro, QString& sNumero, QString& sComplemento);

// The number markers and the complement keywords, upper case, in search priority.  Empty
// after a failure (already reported).
QStringList numberMarkers();
QStringList complementKeywords();

// Position (1-based) of the first keyword, in list order, that occurs in sTexto at or after
// vInicio, ignoring case; vTamanho gets its length.  0, with vTamanho 0, when none occurs
// (a start below 1 is reported as an invalid call).
int16_t findFirstOf(const QStringList& colDelimitadores, const QString& sTexto, int16_t& vTamanho,
                    int16_t vInicio);

// The runs of digits and of non-digits of sTexto, left to right; empty for a blank text.  A
// "§" in the text ends a run and is dropped.
QStringList numbersInText(const QString& sTexto);

// Trims sTexto and takes each punctuation mark of the strip list off each end at most once.
QString trimEnds(const QString& sTexto);

// Collapses runs of blanks into one and trims both ends.
QString collapseRepeatedSpaces(const QString& sTexto);

// Where the first searches of the split begin: 30 % into a line of the given length, at
// least 1, so that a marker inside an abbreviation at the head of the street is passed over.
int16_t searchStartPosition(int16_t vTamanhoLinha);

}  // namespace danfe
