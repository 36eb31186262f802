#include "shell/current_document.h"

#include "diagnostics/error_path.h"
#include "diagnostics/process_values.h"
#include "invoice/printable_invoice.h"

namespace danfe {

std::optional<DanfeDocument> loadCurrentDocument() {
  const ProcessValues& process = processValues();
  std::optional<PrintableInvoice> printable =
      loadPrintableInvoice(process.sPathNameDB, process.vLink);
  if (!printable) return std::nullopt;
  return DanfeDocument(danfeInputs(std::move(*printable), process, logBaseFolder()));
}

}  // namespace danfe
