#pragma once

#include <QString>

namespace danfe {

// The digits 0-9 of the text, in order; empty for a blank text.
QString Func_Somente_Numeros(const QString& sTexto);

// The ASCII letters and digits of the text, in order (accented letters are dropped).
QString Func_Somente_Numero_E_Caracteres(const QString& sTexto);

// A CNPJ without its marks: since July 2026 one may hold capital letters in its first twelve
// positions ("XT.9CD.VWJ/0001-72" gives "XT9CDVWJ000172").  Any text that is not such a CNPJ
// keeps only its digits, as before.
QString Func_Somente_CNPJ(const QString& sTexto);

// Replaces accented letters and a few signs by their plain forms, keeping the length; upper-
// cases the text first unless bMantemCaixa.
QString Func_Tira_Acentos(const QString& sTexto, bool bMantemCaixa);

}  // namespace danfe
