#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace danfe {

// The statement that marks the invoice's DANFE as printed: the NF-e status goes up to 7 and
// is never lowered (an invoice already past 7 keeps its status).
QString sqlStatusImpresso(int32_t vLink);

// The main window's print command: the printer dialog, the write-back, every page on the
// chosen printer and then the status statement on dbSistema.  A write-back that fails ends
// the command: nothing is printed and the status stays.
void comandoImprimir(QWidget* window, const std::function<bool()>& sGravaDadosNaNota);

}  // namespace danfe
