#pragma once

#include <cstdint>

namespace danfe {

class Database;

// Reads one permission of Tabela_Habilita through `database`, creating it with `defaultValue`
// when it is missing and setting it to `defaultValue` when `overwrite`.  An employee of -1 skips
// the table and answers true.  Failures go to the caller.
bool hasPermission(Database& database, int32_t permission, int32_t employee, bool overwrite,
                   bool defaultValue);

}  // namespace danfe
