#pragma once

#include "invoice/database.h"

#include <cstdint>

namespace danfe {

// The ERP's own statement that marks an invoice's DANFE as printed, the invoice's link bound
// to its "?": the NF-e status goes up to 7 and is never lowered (an invoice already past 7
// keeps its status).
inline constexpr char kMarkPrintedStatement[] =
    "Update Tabela_Nota1 set StatusNFe = 7 Where link = ? and  (StatusNFe is Null OR StatusNFe "
    "< 7 )";

// Marks the invoice `link` printed.
void markInvoicePrinted(Database& database, int32_t link);

}  // namespace danfe
