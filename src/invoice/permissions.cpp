#include "invoice/permissions.h"

#include "invoice/database.h"

namespace danfe {

bool hasPermission(Database& database, int32_t vCodigo, int32_t vFuncionario, bool bAtualiza,
                   bool bValor) {
  if (vFuncionario == -1) return true;
  KeyedTable tabela = database.openTable(QStringLiteral("Tabela_Habilita"));
  tabela.setIndex(QStringLiteral("id_habilita"));
  tabela.seek(QStringLiteral("="), {vCodigo, vFuncionario});
  bool habilitado = bValor;
  if (tabela.noMatch() && database.isReadOnly()) {
    // A reader that may not write (the headless PDF printer) answers what the new row would
    // have held, instead of failing the whole load on the refused insert.
  } else if (tabela.noMatch()) {
    tabela.addNew();
    tabela.setField(QStringLiteral("Codigo"), vCodigo);
    tabela.setField(QStringLiteral("Funcionario"), vFuncionario);
    tabela.setField(QStringLiteral("Habilitado"), bValor);
    tabela.update();
  } else {
    if (bAtualiza) {
      tabela.edit();
      tabela.setField(QStringLiteral("Habilitado"), bValor);
      tabela.update();
    }
    habilitado = tabela.field(QStringLiteral("Habilitado")).toBool();
  }
  tabela.close();
  return habilitado;
}

}  // namespace danfe
