#pragma once

#include "invoice/emitter.h"
#include "invoice/invoice.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace danfe {

class Database;

// How the sheet lies: the DANFE is a portrait form, landscape is asked for.
enum class Orientation { Portrait, Landscape };

// What the operator confirms in the main window (or danfe-pdf takes from the invoice itself)
// and the DANFE prints beside the stored data: the vehicle, the volumes' marks and numbering
// (in capitals for the ERP's invoices, as an NF-e's XML writes them for its note), and whether
// the exit date and time are printed.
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

// Loads the invoice of `link` and the emitter through the open ERP connection `erp`.  Empty
// when the load failed, which the loader has reported; an invoice that is not found has been
// reported too, and comes back with Encontrada false for the caller to refuse.
std::optional<PrintableInvoice> loadPrintableInvoice(Database& erp, int32_t link);

}  // namespace danfe
