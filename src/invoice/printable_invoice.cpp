#include "invoice/printable_invoice.h"

namespace danfe {

std::optional<PrintableInvoice> loadPrintableInvoice(const QString& database, int32_t link) {
  PrintableInvoice printable;
  if (!printable.invoice.load(database, link, false, QStringLiteral("Item"))) return std::nullopt;
  printable.emitter.loadFromDatabase();
  return printable;
}

}  // namespace danfe
