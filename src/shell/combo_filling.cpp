#include "shell/combo_filling.h"

#include "diagnostics/failure.h"
#include "diagnostics/message_box.h"
#include "invoice/database.h"
#include "styling/column_combo_box.h"

#include <QApplication>

namespace danfe {
namespace {

// The hourglass while the list fills, restored however the filling ends.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

QString entryOf(const Recordset& rows, bool withKey, const QString& delimiter) {
  const Value display = rows.field(0);
  const QString text = display.isNull() ? QString() : display.toText().trimmed();
  return withKey ? text + delimiter + rows.field(1).textOrEmpty() : text;
}

void closeQuietly(Recordset& rows) {
  try {
    rows.close();
  } catch (const Failure&) {
  }
}

}  // namespace

void fillCombo(Database& database, ColumnComboBox& lista, const QString& tabela,
               const QString& campoDisplay, const QString& campoChave, const QString& titulo,
               const QString& entradaVazia) {
  Recordset rows;
  try {
    WaitCursor hourglass;
    const bool withKey = !campoChave.isEmpty();
    rows = database.openRecordset(QStringLiteral("Select ") + campoDisplay +
                                  (withKey ? QStringLiteral(", ") + campoChave : QString()) +
                                  QStringLiteral(" from ") + tabela);
    lista.removeAll();
    const QString delimiter = withKey ? lista.columnDelimiter() : QString();
    if (!entradaVazia.isEmpty())
      lista.addEntry(QStringLiteral(" (") + entradaVazia + QLatin1Char(')') +
                     (withKey ? delimiter + QStringLiteral("-1") : QString()));
    for (; !rows.eof(); rows.moveNext()) lista.addEntry(entryOf(rows, withKey, delimiter));
    rows.close();
    if (!entradaVazia.isEmpty()) lista.setListIndex(0);
  } catch (const Failure& failure) {
    const int32_t n = failure.number();
    showMessage(MessageIcon::Error,
                QStringLiteral("Ocorreu o erro") + (n < 0 ? QString() : QStringLiteral(" ")) +
                    QString::number(n) + QStringLiteral(" e a lista de ") + titulo +
                    QStringLiteral(" não foi carregada completamente."));
    closeQuietly(rows);
  }
}

}  // namespace danfe
