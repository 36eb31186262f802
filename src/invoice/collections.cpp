#include "invoice/collections.h"
#include "diagnostics/legacy_routines.h"

namespace danfe {

ClassItem* ClassItens::Func_Pesq_Produto(const QString& sCodigo) {
  ClassItem* found = nullptr;
  guarded(routine::kFindProduct, [&] {
    for (ClassItem& item : elements_) {
      if (item.Codigo == sCodigo) {
        found = &item;
        return;
      }
    }
  });
  return found;
}

}  // namespace danfe
