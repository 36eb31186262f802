#include "invoice/printable_invoice.h"

namespace danfe {

std::optional<PrintableInvoice> loadPrintableInvoice(const QString& database, int32_t link) {
  PrintableInvoice printable;
  if (!printable.invoice.Caregar_Nota(database, link, false, QStringLiteral("Item"))) return std::nullopt;
  printable.emitter.Sub_Get_Dados_Cliente();
  return printable;
}

}  // namespace danfe
