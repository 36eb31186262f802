#pragma once

#include "invoice/access_key.h"
#include "invoice/invoice.h"
#include "invoice/invoice_write_back.h"
#include "invoice/printable_invoice.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace danfe {

class Database;

// The entries as the operator confirms them: the vehicle, the volumes' marks and numbering in
// capitals, as the DANFE prints them.
OperatorEntries confirmedEntries(const QString& vehiclePlate, const QString& vehicleState,
                                 const QString& volumeMarks, const QString& volumeNumbering,
                                 bool printExitTime);

// The entries of an invoice confirmed unchanged: what its row holds.
OperatorEntries storedEntries(const Invoice& invoice, bool printExitTime);

// Hands the entries to the print run, which still reads them from the process values.
void handToPrintRun(const OperatorEntries& entries);

// The statement that marks the invoice's DANFE as printed: the NF-e status goes up to 7 and
// is never lowered (an invoice already past 7 keeps its status).
QString sqlStatusImpresso(int32_t vLink);

// One invoice as the main window and danfe-pdf work on it: loaded, refused unless it is an
// NF-e, its access key checked, the operator's values written back and its status raised once
// printed.  Messages go through the message presenter, failures are raised for the caller's
// error path.  `database` is the ERP connection the session writes through (dbSistema); the
// load reads on a connection of its own.
class InvoiceSession {
 public:
  enum class Load {
    Loaded,
    Failed,   // the load failed and said why
    Refused,  // not found (the load said so) or not an NF-e (said here)
  };

  explicit InvoiceSession(Database& database) : database_(database) {}

  // Loads the invoice `link` of `path` (the ERP's file or server URI).
  Load load(const QString& path, int32_t link);
  const Invoice& invoice() const { return invoice_; }

  // Checks a key against the loaded invoice; a key of another invoice is refused with a
  // message, the other refusals are shown by the caller's colours or words.
  AccessKeyCheck checkKey(const QString& key) const;
  // The stored key must pass the same check as a typed one; says why when it does not.
  bool storedKeyAccepted() const;

  // Opens the database for writing and reads the row the write-back starts from.
  void startWriteBack();
  // The fields' values as the window filled them from the stored row.
  void setShown(const OperatorValues& shown) { writeBack_.setShown(shown); }
  // Keeps the entries for the document, then writes the values the operator changed (see
  // InvoiceWriteBack::write for what is refused).  The entries stay kept when the write fails.
  void writeBack(const OperatorEntries& entries, const OperatorValues& edited);

  // Keeps the entries the document prints beside the stored data.
  void keepEntries(const OperatorEntries& entries);
  const OperatorEntries& operatorEntries() const { return entries_; }

  // The invoice and its emitter read again, as each print run takes them, so that what the
  // ERP changed since the load comes out; empty when that load failed (reported).
  std::optional<PrintableInvoice> printable() const;

  // Marks the invoice printed (status 7, never lowered).
  void raisePrintStatus();

 private:
  Database& database_;
  QString path_;
  int32_t link_ = 0;
  Invoice invoice_;
  InvoiceWriteBack writeBack_;
  OperatorEntries entries_;
};

}  // namespace danfe
