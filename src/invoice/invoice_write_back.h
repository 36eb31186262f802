#pragma once

#include "invoice/database.h"

#include <QList>
#include <QVariant>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace danfe {

// A column of the invoice's row that the operator completes in the main window, and the name
// of its field there, which messages use.
struct OperatorColumn {
  std::string_view column;
  std::string_view field;  // UTF-8
};

// In the order in which the ERP's own statement writes them.
inline constexpr std::array<OperatorColumn, 13> kOperatorColumns = {{
    {"Transportadora", "Transportador"},
    {"QuantidadeVolumes", "Quantidade"},
    {"EspecieVolumes", "Espécie"},
    {"MarcaVolumes", "Marca"},
    {"NumeracaoVolumes", "Número"},
    {"PesoBrutoVolumes", "Peso Bruto"},
    {"PesoLiquidoVolumes", "Peso Líquido"},
    {"PlacaVeiculo", "Placa do Veículo"},
    {"UfVeiculo", "UF do veículo"},
    {"DadosAdicionais", "Dados Adicionais"},
    {"ChaveNFe", "Chave"},
    {"ProtocoloNFe", "Protocolo"},
    {"FreteDestinatario", "Frete por conta do destinatário"},
}};

// One value per operator column, in the order of kOperatorColumns; a null QVariant is Null.
using OperatorValues = std::array<QVariant, kOperatorColumns.size()>;

constexpr std::size_t operatorColumnIndex(std::string_view column) {
  for (std::size_t i = 0; i < kOperatorColumns.size(); ++i)
    if (kOperatorColumns[i].column == column) return i;
  return kOperatorColumns.size();
}

// The operator's values of one invoice row, written back without overwriting what another
// program stored in that row after the window read it.  The window shows values derived from
// the stored ones; only the fields whose value the operator changed are written, and only
// while their columns still hold what was read.
class InvoiceWriteBack {
 public:
  // Reads what the invoice's row holds now; failure 3167 when there is no such row.
  void readStored(Database& database, int32_t link);
  // The fields' values as the window filled them from the stored row.
  void setShown(const OperatorValues& shown) { shown_ = shown; }

  // Writes the fields whose value differs from what was shown with one UPDATE of the row, in
  // one transaction, and takes the written values as the new starting point.  Fails, writing
  // nothing, with 3167 when the row no longer exists, 3197 (naming the fields) when another
  // program changed one of those columns meanwhile, and 3218 when the row stays locked.
  void write(Database& database, const OperatorValues& edited);

 private:
  OperatorValues storedNow(Database& database, bool forWrite = false) const;
  void writeChanged(Database& database, const OperatorValues& edited,
                    const QList<std::size_t>& changed);
  void requireUnchangedSinceRead(const OperatorValues& now,
                                 const QList<std::size_t>& changed) const;

  int32_t link_ = 0;
  OperatorValues stored_;  // the columns as last read or written
  OperatorValues shown_;   // the fields as filled or last written
};

}  // namespace danfe
