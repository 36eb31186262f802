#include "invoice/permissions.h"

#include "invoice/database.h"

namespace danfe {

bool hasPermission(Database& database, int32_t permission, int32_t employee, bool overwrite,
                   bool defaultValue) {
  if (employee == -1) return true;
  KeyedTable table = database.openTable(QStringLiteral("Tabela_Habilita"));
  table.setIndex(QStringLiteral("id_habilita"));
  table.seek(QStringLiteral("="), {permission, employee});
  bool granted = defaultValue;
  if (table.noMatch() && database.isReadOnly()) {
    // A reader that may not write (the headless PDF printer) answers what the new row would
    // have held, instead of failing the whole load on the refused insert.
  } else if (table.noMatch()) {
    table.addNew();
    table.setField(QStringLiteral("Codigo"), permission);
    table.setField(QStringLiteral("Funcionario"), employee);
    table.setField(QStringLiteral("Habilitado"), defaultValue);
    table.update();
  } else {
    if (overwrite) {
      table.edit();
      table.setField(QStringLiteral("Habilitado"), defaultValue);
      table.update();
    }
    granted = table.field(QStringLiteral("Habilitado")).toBool();
  }
  table.close();
  return granted;
}

}  // namespace danfe
