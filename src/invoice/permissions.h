#pragma once

#include <cstdint>

namespace danfe {

class Database;

// Reads one permission of Tabela_Habilita through `database`, creating it with bValor when it
// is missing and overwriting it when bAtualiza.  An employee of -1 skips the table and answers
// true.  Failures go to the caller.
bool hasPermission(Database& database, int32_t vCodigo, int32_t vFuncionario, bool bAtualiza,
                   bool bValor);

}  // namespace danfe
