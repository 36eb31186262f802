#pragma once

#include "invoice/emitter.h"
#include "invoice/invoice.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace danfe {

// What the operator confirms in the main window (or danfe-pdf takes from the invoice itself)
// and the DANFE prints beside the stored data: the vehicle, the volumes' marks and numbering in
// capitals, and whether the exit date and time are printed.
struct OperatorEntries {
  QString vehiclePlate;
  QString vehicleState;
  QString volumeMarks;
  QString volumeNumbering;
  bool printExitTime = false;
};

// One invoice as a DANFE needs it: the record and the emitter that issued it.
struct PrintableInvoice {
  Invoice invoice;
  Emitter emitter;
};

// Loads the invoice of `link` from the database at `database` (the ERP's file or server URI)
// and the emitter from the open dbSistema.  Empty when the load failed, which the loader has
// reported; an invoice that is not found has been reported too, and comes back with
// Encontrada false for the caller to refuse.
std::optional<PrintableInvoice> loadPrintableInvoice(const QString& database, int32_t link);

}  // namespace danfe
