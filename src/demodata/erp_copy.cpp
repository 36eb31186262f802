#include "demodata/erp_copy.h"

#include "demodata/erp_builder.h"
#include "diagnostics/failure.h"
#include "invoice/database.h"

#include <QSet>

namespace danfe {
namespace {

struct TableShape {
  QString name;
  QStringList columns;
};

QStringList column(Database& db, const QString& sql, const QVariantList& parameters) {
  QStringList values;
  Recordset rs = db.openRecordset(sql, parameters);
  for (; !rs.eof(); rs.moveNext()) values.append(rs.field(0).toText());
  rs.close();
  return values;
}

QList<TableShape> sourceTables(Database& source) {
  QList<TableShape> tables;
  for (const QString& table :
       column(source,
              QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                             "name NOT LIKE 'sqlite_%' ORDER BY name"),
              {}))
    tables.append(
        {table, column(source, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})});
  return tables;
}

[[noreturn]] void raiseMismatch(const QString& what) {
  raiseFailure(errnum::kDbItemNotFound,
               QStringLiteral("O esquema do servidor não corresponde ao do arquivo: %1").arg(what));
}

// Every table and column of the file has its place on the server.
void requireSameShape(Database& target, const QList<TableShape>& tables) {
  for (const TableShape& table : tables) {
    QSet<QString> onServer;
    for (const QString& name :
         column(target,
                QStringLiteral("SELECT column_name FROM information_schema.columns "
                               "WHERE table_schema = current_schema() AND "
                               "table_name = lower(?)"),
                {table.name}))
      onServer.insert(name.toLower());
    if (onServer.isEmpty())
      raiseMismatch(QStringLiteral("a tabela %1 não existe no servidor").arg(table.name));
    for (const QString& name : table.columns)
      if (!onServer.contains(name.toLower()))
        raiseMismatch(
            QStringLiteral("a coluna %1.%2 não existe no servidor").arg(table.name, name));
  }
}

int copyRows(Database& source, ErpBuilder& target, const TableShape& table) {
  Recordset rs =
      source.openRecordset(QStringLiteral("SELECT * FROM ") + identifier(table.name, Engine::File));
  int rows = 0;
  for (; !rs.eof(); rs.moveNext(), ++rows) {
    ErpBuilder::Columns values;
    for (int i = 0; i < table.columns.size(); ++i)
      values.append({table.columns[i], rs.field(i).variant()});
    target.insert(table.name, values);
  }
  rs.close();
  return rows;
}

}  // namespace

QList<CopiedTable> copyErpDatabase(const QString& sourceFile, const QString& targetUri) {
  Database source;
  source.open(sourceFile, OpenOptions{.readOnly = true, .connect = {}});
  const QList<TableShape> tables = sourceTables(source);
  ErpBuilder target(targetUri);
  {
    Database check;
    check.open(targetUri, OpenOptions{.readOnly = true, .connect = erpConnectString()});
    requireSameShape(check, tables);
  }
  QList<CopiedTable> copied;
  target.begin();
  for (const TableShape& table : tables)
    copied.append({table.name, copyRows(source, target, table)});
  target.commit();
  return copied;
}

}  // namespace danfe
