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

void fillListFromTable(Database& database, ColumnComboBox& list, const QString& table,
                       const QString& displayField, const QString& keyField, const QString& title,
                       const QString& emptyEntry) {
  Recordset rows;
  try {
    WaitCursor hourglass;
    const bool withKey = !keyField.isEmpty();
    rows = database.openRecordset(QStringLiteral("Select ") + displayField +
                                  (withKey ? QStringLiteral(", ") + keyField : QString()) +
                                  QStringLiteral(" from ") + table);
    list.removeAll();
    const QString delimiter = withKey ? list.columnDelimiter() : QString();
    if (!emptyEntry.isEmpty())
      list.addEntry(QStringLiteral(" (") + emptyEntry + QLatin1Char(')') +
                    (withKey ? delimiter + QStringLiteral("-1") : QString()));
    for (; !rows.eof(); rows.moveNext()) list.addEntry(entryOf(rows, withKey, delimiter));
    rows.close();
    if (!emptyEntry.isEmpty()) list.setListIndex(0);
  } catch (const Failure& failure) {
    const int32_t n = failure.number();
    showMessage(MessageIcon::Error,
                QStringLiteral("Ocorreu o erro") + (n < 0 ? QString() : QStringLiteral(" ")) +
                    QString::number(n) + QStringLiteral(" e a lista de ") + title +
                    QStringLiteral(" não foi carregada completamente."));
    closeQuietly(rows);
  }
}

}  // namespace danfe
