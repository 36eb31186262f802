#pragma once

namespace danfe {

class ColumnComboBox;
class Database;

// Fills the two-column carrier list from `database`: " (Nenhuma)" keyed -1, selected, then
// "name<delimiter>code" per carrier (the name trimmed, empty when Null), in the order the
// database returns them.  A failure leaves the entries added so far and shows "Ocorreu o erro
// N e a lista de Transportadoras não foi carregada completamente." without a log entry.
void fillCarrierList(Database& database, ColumnComboBox& list);

}  // namespace danfe
