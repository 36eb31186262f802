#include "invoice/printable_invoice.h"

namespace danfe {

std::optional<PrintableInvoice> loadPrintableInvoice(Database& erp, int32_t link) {
  PrintableInvoice printable;
  if (!printable.invoice.load(erp, link, false, QStringLiteral("Item"))) return std::nullopt;
  printable.emitter.loadFromDatabase(erp);
  return printable;
}

}  // namespace danfe
