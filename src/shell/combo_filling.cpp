#include "shell/combo_filling.h"

#include "diagnostics/failure.h"
#include "diagnostics/message_box.h"
#include "invoice/carrier_list.h"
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

QString entryOf(const Recordset& rows, const QString& delimiter) {
  const Value name = rows.field(0);
  const QString text = name.isNull() ? QString() : name.toText().trimmed();
  return text + delimiter + rows.field(1).textOrEmpty();
}

void closeQuietly(Recordset& rows) {
  try {
    rows.close();
  } catch (const Failure&) {
  }
}

}  // namespace

void fillCarrierList(Database& database, ColumnComboBox& list) {
  Recordset rows;
  try {
    WaitCursor hourglass;
    rows = openCarrierList(database);
    list.removeAll();
    const QString delimiter = list.columnDelimiter();
    list.addEntry(QStringLiteral(" (Nenhuma)") + delimiter + QStringLiteral("-1"));
    for (; !rows.eof(); rows.moveNext()) list.addEntry(entryOf(rows, delimiter));
    rows.close();
    list.setListIndex(0);
  } catch (const Failure& failure) {
    const int32_t n = failure.number();
    showMessage(
        MessageIcon::Error,
        QStringLiteral("Ocorreu o erro") + (n < 0 ? QString() : QStringLiteral(" ")) +
            QString::number(n) +
            QStringLiteral(" e a lista de Transportadoras não foi carregada completamente."));
    closeQuietly(rows);
  }
}

}  // namespace danfe
