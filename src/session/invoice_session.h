#pragma once

#include "invoice/access_key.h"
#include "invoice/database.h"
#include "invoice/invoice.h"
#include "invoice/invoice_write_back.h"
#include "invoice/printable_invoice.h"
#include "render/danfe_inputs.h"
#include "session/print_request.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace danfe {

// The entries as the operator confirms them: the vehicle, the volumes' marks and numbering in
// capitals, as the DANFE prints them.
OperatorEntries confirmedEntries(const QString& vehiclePlate, const QString& vehicleState,
                                 const QString& volumeMarks, const QString& volumeNumbering,
                                 bool printExitTime);

// The entries of an invoice confirmed unchanged: what its row holds.
OperatorEntries storedEntries(const Invoice& invoice, bool printExitTime);

// The entries of a note read from its XML file: as the document writes them, in its own case
// (no operator confirms them, and the document is what the DANFE represents).
OperatorEntries writtenEntries(const Invoice& invoice, bool printExitTime);

// One invoice as the main window and danfe-pdf work on it: the request it was asked for, the
// connection to the ERP database it reads and writes through, the invoice loaded, refused
// unless it is an NF-e, its access key checked, the operator's values written back and its
// status raised once printed; and the inputs of its DANFE, made of that same loaded invoice.
// Messages go through the message presenter, failures are raised for the caller's error path.
class InvoiceSession {
 public:
  enum class Load {
    Loaded,
    Failed,   // the load failed and said why
    Refused,  // not found (the load said so) or not an NF-e (said here)
  };
  // danfe-pdf opens the database read-only (a server session in read-only transactions):
  // printing to a file must leave the ERP's data exactly as it was.
  enum class Access { ReadOnly, ReadWrite };

  InvoiceSession(PrintRequest request, Access access)
      : request_(std::move(request)), access_(access) {}

  const PrintRequest& request() const { return request_; }
  // The next load reads the invoice `link` of the same database, through the same connection.
  void moveTo(int32_t link) { request_.link = link; }
  Database& database() { return database_; }

  // Opens the request's database when it is not open yet; false when it could not be opened,
  // reported under `routine`.
  bool openDatabase(const QString& routine);
  // Opens the database when it is not open yet and loads the request's invoice through it; a
  // connection opened here for a load that did not come to Loaded is closed again.
  Load load();
  const Invoice& invoice() const { return invoice_; }

  // Checks a key against the loaded invoice; a key of another invoice is refused with a
  // message, the other refusals are shown by the caller's colours or words.
  AccessKeyCheck checkKey(const QString& key) const;
  // The stored key must pass the same check as a typed one; says why when it does not.
  bool storedKeyAccepted() const;

  // Reads the row the write-back starts from.
  void startWriteBack();
  // The fields' values as the window filled them from the stored row.
  void setShown(const OperatorValues& shown) { writeBack_.setShown(shown); }
  // Keeps the entries for the document, then writes the values the operator changed (see
  // InvoiceWriteBack::write for what is refused).  The entries stay kept when the write fails.
  void writeBack(const OperatorEntries& entries, const OperatorValues& edited);

  // Keeps the entries the document prints beside the stored data.
  void keepEntries(const OperatorEntries& entries) { entries_ = entries; }
  const OperatorEntries& operatorEntries() const { return entries_; }

  // The DANFE's inputs made of the loaded invoice as it was checked, its emitter read now, the
  // kept entries, the request's versions, the logo and `orientation`.
  DanfeInputs danfeInputs(Orientation orientation);

  // Loads the invoice again and checks it as the first load did, then answers its inputs: what
  // the ERP changed since comes out, and a key it changed is checked again.  Empty when the
  // load failed or refused the invoice (said so): nothing unchecked is printed.
  std::optional<DanfeInputs> reloadForPrint(Orientation orientation);

  // Marks the invoice printed (status 7, never lowered).
  void raisePrintStatus();

  // The printer and the orientation the operator chose for the prints of this run: before the
  // first choice no printer (empty: the system's default printer) and no orientation.
  const QString& chosenPrinter() const { return chosenPrinter_; }
  std::optional<Orientation> chosenOrientation() const { return chosenOrientation_; }
  void keepPrinterChoice(const QString& printer, Orientation orientation) {
    chosenPrinter_ = printer;
    chosenOrientation_ = orientation;
  }

 private:
  Load loadThroughDatabase();

  PrintRequest request_;
  Access access_;
  Database database_;
  Invoice invoice_;
  InvoiceWriteBack writeBack_;
  OperatorEntries entries_;
  QString chosenPrinter_;
  std::optional<Orientation> chosenOrientation_;
};

}  // namespace danfe
