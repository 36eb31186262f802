#include "invoice/invoice.h"

#include "address/address_line.h"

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

}  // namespace danfe
