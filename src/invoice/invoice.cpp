#include "invoice/invoice.h"

#include "address/address_line.h"
#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"

#include <limits>

namespace danfe {

QString Invoice::Endereco_Completo_Dest() const {
  return formatAddress(EnderecoDest, NumeroDest, ComplementoDest);
}

QString Invoice::Endereco_Completo_Ent() const {
  return formatAddress(Endereco_Logradouro_Ent, Endereco_Numero_Ent, Endereco_Complemento_Ent);
}

QString Invoice::Endereco_Completo_Transp() const {
  return formatAddress(EnderecoTransp, NumeroTrans, ComplementoTransp);
}

namespace {

// Serial and carpet lines print three to a line; colour/size lines one each.
int32_t linhasDoItem(const InvoiceItem& item) {
  const int32_t n = item.Grades.Count();
  if (!item.UsaSerie && !item.UsaTapete) return n;
  const int32_t inteiras = n / 3;
  return inteiras + ((n % 3 != 0 || inteiras == 0) ? 1 : 0);
}

}  // namespace

int32_t Invoice::Quantidade_Linhas() const {
  int32_t linhas = 0;
  const bool ok = guarded(routine::kInvoiceRowCount, [&] {
    for (const InvoiceItem& item : itens_) {
      linhas += linhasDoItem(item);
      if (linhas > std::numeric_limits<int16_t>::max()) raiseFailure(errnum::kOverflow);
    }
  });
  return ok ? linhas : 0;
}

}  // namespace danfe
