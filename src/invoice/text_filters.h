#pragma once

#include <QString>

namespace danfe {

// The digits 0-9 of the text, in order; empty for a blank text.
QString digitsOnly(const QString& text);

// The ASCII letters and digits of the text, in order (accented letters are dropped).
QString digitsAndLettersOnly(const QString& text);

// A CNPJ without its marks: since July 2026 one may hold capital letters in its first twelve
// positions ("XT.9CD.VWJ/0001-72" gives "XT9CDVWJ000172").  Any text that is not such a CNPJ
// keeps only its digits, as before.
QString cnpjCharactersOnly(const QString& text);

// Replaces accented letters and a few signs by their plain forms, keeping the length; upper-
// cases the text first unless keepCase.
QString removeAccents(const QString& text, bool keepCase);

}  // namespace danfe
