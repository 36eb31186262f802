#include "invoice/class_nota.h"
#include "diagnostics/legacy_routines.h"

#include "address/endereco_formatado.h"
#include "diagnostics/rotinas_erros.h"

#include <limits>

namespace danfe {

QString ClassNota::Endereco_Completo_Dest() const {
  return Func_Get_Endereco_Formatado(EnderecoDest, NumeroDest, ComplementoDest);
}

QString ClassNota::Endereco_Completo_Ent() const {
  return Func_Get_Endereco_Formatado(Endereco_Logradouro_Ent, Endereco_Numero_Ent,
                                     Endereco_Complemento_Ent);
}

QString ClassNota::Endereco_Completo_Transp() const {
  return Func_Get_Endereco_Formatado(EnderecoTransp, NumeroTrans, ComplementoTransp);
}

namespace {

// Serial and carpet lines print three to a line; colour/size lines one each.
int32_t linhasDoItem(const ClassItem& item) {
  const int32_t n = item.Grades.Count();
  if (!item.UsaSerie && !item.UsaTapete) return n;
  const int32_t inteiras = n / 3;
  return inteiras + ((n % 3 != 0 || inteiras == 0) ? 1 : 0);
}

}  // namespace

int32_t ClassNota::Quantidade_Linhas() const {
  int32_t linhas = 0;
  const bool ok = guarded(routine::kInvoiceRowCount, [&] {
    for (const ClassItem& item : itens_) {
      linhas += linhasDoItem(item);
      if (linhas > std::numeric_limits<int16_t>::max()) raiseFailure(errnum::kOverflow);
    }
  });
  return ok ? linhas : 0;
}

}  // namespace danfe
