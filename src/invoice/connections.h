#pragma once

#include "invoice/database.h"

namespace danfe {

// The main window's connection to the ERP database: opened by the main window, closed when
// the program ends.  Closed until then, so that a statement on it fails with 91.
Database& dbSistema();

// The connection to "Ceps.mdb" in the working folder, opened on first need and kept.
Database& dbCeps();

}  // namespace danfe
