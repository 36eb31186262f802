#pragma once

#include <QString>

namespace danfe {

class ColumnComboBox;
class Database;

// Fills a two-column list from a table of `database`: "display<delimiter>key" per row (the
// display trimmed, empty when Null), in the order the database returns them, after the entry
// " (emptyEntry)" keyed -1 when emptyEntry is given, which is then selected.  keyField and
// emptyEntry may be empty.  A failure leaves the entries added so far and shows "Ocorreu o
// erro N e a lista de <title> não foi carregada completamente." without a log entry.
void fillListFromTable(Database& database, ColumnComboBox& list, const QString& table,
                       const QString& displayField, const QString& keyField, const QString& title,
                       const QString& emptyEntry);

}  // namespace danfe
