#include "invoice/collections.h"

namespace danfe {

ClassItem* ClassItens::Func_Pesq_Produto(const QString& sCodigo) {
  ClassItem* found = nullptr;
  guarded(QStringLiteral("ClassItens.Func_Pesq_Produto"), [&] {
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
