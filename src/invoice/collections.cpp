#include "invoice/collections.h"

#include "diagnostics/legacy_routines.h"

namespace danfe {

InvoiceItem* InvoiceItems::findProduct(const QString& sCodigo) {
  InvoiceItem* found = nullptr;
  guarded(routine::kFindProduct, [&] {
    for (InvoiceItem& item : elements_) {
      if (item.Codigo == sCodigo) {
        found = &item;
        return;
      }
    }
  });
  return found;
}

}  // namespace danfe
