#pragma once

#include <QString>

namespace danfe {

class Database;

// The IBGE code (state code followed by municipality code) of a city: from the municipality
// table of `erp` when it is a server database holding one, else from "Ceps.mdb" in the working
// folder, looked for at every call; the state
// code alone when the municipality is empty; "1058" (Brazil) for an empty state with a country.
// The three arguments come back trimmed and upper-cased.  Empty when not found, when the file
// is missing or lacks its table (silently), or after a failure reported under
// "Rotinas_DANFe.Func_Get_Codigo_IBGE".
QString ibgeMunicipalityCode(Database& erp, QString& state, QString& municipality,
                             QString& country);

}  // namespace danfe
