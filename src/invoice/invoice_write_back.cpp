#include "invoice/invoice_write_back.h"

#include "diagnostics/failure.h"

#include <QStringList>

namespace danfe {
namespace {

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Only values from the same source are compared (the fields with the fields, the engine with
// the engine), so Null or not and the text decide.
bool sameValue(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return a.toString() == b.toString();
}

[[noreturn]] void raiseRowGone(int32_t link) {
  raiseFailure(errnum::kDbRecordDeleted,
               QStringLiteral("A nota (Link %1) não existe mais no banco de dados: foi excluída "
                              "depois que esta janela a carregou. Nada foi gravado")
                   .arg(link));
}

// Rolls back unless committed.  A failing rollback is not reported: the engine ends some
// transactions by itself after a failure, and that failure is the one the operator must see.
class WriteTransaction {
 public:
  explicit WriteTransaction(Database& database) : database_(database) { database_.beginWrite(); }
  ~WriteTransaction() {
    if (!open_) return;
    try {
      database_.rollback();
    } catch (const Failure&) {
    }
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  void commit() {
    database_.commit();
    open_ = false;
  }

 private:
  Database& database_;
  bool open_ = true;
};

}  // namespace

void InvoiceWriteBack::readStored(Database& database, int32_t link) {
  link_ = link;
  stored_ = storedNow(database);
}

// `forWrite`: inside the write's transaction, the row stays as read until the commit.
OperatorValues InvoiceWriteBack::storedNow(Database& database, bool forWrite) const {
  QStringList columns;
  for (const OperatorColumn& column : kOperatorColumns) columns << fromUtf8(column.column);
  Recordset row = database.openRecordset(QStringLiteral("Select ") + columns.join(", ") +
                                             QStringLiteral(" from Tabela_Nota1 where Link = ?") +
                                             (forWrite ? database.rowLockClause() : QString()),
                                         {link_});
  if (row.eof()) raiseRowGone(link_);
  OperatorValues values;
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = row.field(int(i)).variant();
  row.close();
  return values;
}

void InvoiceWriteBack::requireUnchangedSinceRead(const OperatorValues& now,
                                                 const QList<std::size_t>& changed) const {
  QStringList overwritten;
  for (std::size_t i : changed)
    if (!sameValue(now[i], stored_[i])) overwritten << fromUtf8(kOperatorColumns[i].field);
  if (overwritten.isEmpty()) return;
  raiseFailure(
      errnum::kDbWriteConflict,
      QStringLiteral("Outro usuário alterou nesta nota, depois que esta janela a "
                     "carregou, %1 %2. Nada foi gravado: feche a janela e abra a nota "
                     "novamente")
          .arg(overwritten.size() == 1 ? QStringLiteral("o campo") : QStringLiteral("os campos"),
               overwritten.join(QStringLiteral(", "))));
}

void InvoiceWriteBack::write(Database& database, const OperatorValues& edited) {
  QList<std::size_t> changed;
  for (std::size_t i = 0; i < edited.size(); ++i)
    if (!sameValue(edited[i], shown_[i])) changed << i;
  if (changed.isEmpty()) {
    storedNow(database);  // nothing to write, but the invoice must still be there
    return;
  }
  try {
    writeChanged(database, edited, changed);
  } catch (const Failure& failure) {
    if (failure.number() != errnum::kDbLocked) throw;
    raiseFailure(failure.number(),
                 failure.description() + QStringLiteral(". Nada foi gravado: tente novamente em "
                                                        "instantes"));
  }
}

void InvoiceWriteBack::writeChanged(Database& database, const OperatorValues& edited,
                                    const QList<std::size_t>& changed) {
  WriteTransaction transaction(database);
  requireUnchangedSinceRead(storedNow(database, true), changed);
  QStringList assignments;
  QVariantList parameters;
  for (std::size_t i : changed) {
    assignments << fromUtf8(kOperatorColumns[i].column) + QStringLiteral(" = ?");
    parameters << edited[i];
  }
  parameters << link_;
  const QString update = QStringLiteral("Update Tabela_Nota1 set ") +
                         assignments.join(QStringLiteral(", ")) + QStringLiteral(" where Link = ?");
  if (database.execute(update, parameters) == 0) raiseRowGone(link_);
  const OperatorValues written = storedNow(database);
  transaction.commit();
  for (std::size_t i : changed) {
    stored_[i] = written[i];
    shown_[i] = edited[i];
  }
}

}  // namespace danfe
