#include "render/blocos_produtos_totais.h"

namespace danfe {

int32_t func_Imprime_Danfe_Produtos(int32_t& /*X*/, int32_t& y, int16_t /*vPagina*/) { return y; }

int32_t func_Imprime_Danfe_Calculo_ISSQN(int32_t /*X*/, int32_t& y, bool /*vEmBranco*/) { return y; }

int32_t func_Imprime_Danfe_Calculo_Imposto(int32_t /*X*/, int32_t& y, bool /*vEmBranco*/) { return y; }

int32_t func_Imprime_Danfe_Transportador(int32_t /*X*/, int32_t& y, bool /*vEmBranco*/) { return y; }

int32_t func_Imprime_Danfe_Dados_Adicionais(int32_t /*X*/, int32_t& y, bool /*vEmBranco*/,
                                            int16_t /*vPagina*/) {
  return y;
}

void sub_Imprime_Romaneio_Grade() {}

}  // namespace danfe
