#pragma once

#include <QString>

namespace danfe {

// The modulo 11 check digit of a string of digits (weights 2 to 9 from the right, again and
// again), "0" to "9"; "0" for an empty string.  A character that is not a digit goes through
// the error path under "Rotinas_NFe.Func_Calcula_DV_Modulo11" and gives the empty text.
QString Func_Calcula_DV_Modulo11(const QString& sDigitos);

}  // namespace danfe
