#include "invoice/carrier_list.h"

namespace danfe {

Recordset openCarrierList(Database& database) {
  return database.openRecordset(QStringLiteral("Select Nome, Codigo from Tabela_Trans"));
}

}  // namespace danfe
