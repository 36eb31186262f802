#include "invoice/print_status.h"

namespace danfe {

void markInvoicePrinted(Database& database, int32_t link) {
  database.execute(QString::fromLatin1(kMarkPrintedStatement), {link});
}

}  // namespace danfe
