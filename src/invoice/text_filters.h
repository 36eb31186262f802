#pragma once

#include <QString>

namespace danfe {

// The digits 0-9 of the text, in order; empty for a blank text.
QString Func_Somente_Numeros(const QString& sTexto);

// The ASCII letters and digits of the text, in order (accented letters are dropped).
QString Func_Somente_Numero_E_Caracteres(const QString& sTexto);

// Replaces accented letters and a few signs by their plain forms, keeping the length; upper-
// cases the text first unless bMantemCaixa.
QString Func_Tira_Acentos(const QString& sTexto, bool bMantemCaixa);

}  // namespace danfe
