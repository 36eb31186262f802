#pragma once

#include <QString>

namespace danfe {

// The IBGE code (state code followed by municipality code) of a city in "Ceps.mdb"; the state
// code alone when sMunicipio is empty; "1058" (Brazil) for an empty state with a country.
// The three arguments come back trimmed and upper-cased.  Empty when not found, when the file
// is missing or lacks its table (silently), or after a failure reported under
// "Rotinas_DANFe.Func_Get_Codigo_IBGE".
QString ibgeMunicipalityCode(QString& sUF, QString& sMunicipio, QString& sPais);

}  // namespace danfe
