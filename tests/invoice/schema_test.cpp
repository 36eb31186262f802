#include "diagnostics/failure.h"
#include "invoice/database.h"
#include "support/erp_fixture.h"

#include <QSet>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::ErpFixture;

QSet<QString> columnsOf(Database& db, const QString& table) {
  QSet<QString> names;
  Recordset rs = db.openRecordset("SELECT name FROM pragma_table_info(?)", {table});
  for (; !rs.eof(); rs.moveNext()) names.insert(rs.field(0).toText().toLower());
  return names;
}

// A joined statement reads some columns unqualified or by a name another table also has:
// those names must belong to one table only, or the row holds the wrong value (or none).
TEST(ErpSchema, JoinedStatementsFindEachNameInOneTableOnly) {
  ErpFixture erp{ErpFixture::Rows::SchemaOnly};
  Database db;
  db.open(erp.path(), OpenOptions{.readOnly = true, .connect = {}});
  const struct {
    const char* table;
    QStringList absent;
  } cases[] = {
      {"Tabela_Nota1", {"Natureza", "Entrada", "Descricao", "Nome", "FormaPagamento"}},
      {"Tabela_Nota2",
       {"Tipo_do_Produto", "Descricao", "Descricao_reduzida", "NCM", "Localizacao", "Classe_fiscal",
        "Calculo_PIS", "Calculo_Cofins", "Calculo_IPI", "Unidade", "Grade", "Serie", "Pede_Serie",
        "Tapetes", "DescricaoCor", "NomeFun"}},
      {"Tabela_Pro", {"Link", "Item"}},
      {"Tabela_Cor", {"Link", "Item"}},
      {"Tabela_Fun", {"Link", "Item"}},
      {"Tabela_Config", {"RazaoSocial", "Nome", "IE", "CNPJ", "UF", "Cidade"}},
  };
  for (const auto& c : cases) {
    const QSet<QString> present = columnsOf(db, c.table);
    ASSERT_FALSE(present.isEmpty()) << c.table;
    for (const QString& name : c.absent)
      EXPECT_FALSE(present.contains(name.toLower())) << c.table << "." << name.toStdString();
  }
}

TEST(ErpSchema, PermissionTableHasItsUniqueIndex) {
  ErpFixture erp{ErpFixture::Rows::SchemaOnly};
  erp.builder().insert("Tabela_Habilita", {{"Codigo", 1}, {"Funcionario", 2}});
  EXPECT_THROW(erp.builder().insert("Tabela_Habilita", {{"Codigo", 1}, {"Funcionario", 2}}),
               Failure);
}

}  // namespace
}  // namespace danfe
