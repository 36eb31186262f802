#pragma once

#include "invoice/database.h"

namespace danfe {

// The ERP's carriers for the operator to choose from: each row holds a carrier's name (column
// 0) and its code (column 1), in the order the database returns them.
Recordset openCarrierList(Database& database);

}  // namespace danfe
