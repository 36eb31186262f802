#include "invoice/collections.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"

namespace danfe {

InvoiceItem* findItemByCode(QList<InvoiceItem>& items, const QString& code) {
  InvoiceItem* found = nullptr;
  guarded(routine::kFindProduct, [&] {
    for (InvoiceItem& item : items) {
      if (item.code == code) {
        found = &item;
        return;
      }
    }
  });
  return found;
}

}  // namespace danfe
