#include "session/invoice_session.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/message_box.h"
#include "diagnostics/program_version.h"
#include "invoice/print_status.h"
#include "session/layout_setting.h"
#include "session/logo.h"

#include <cstdlib>

namespace danfe {
namespace {

constexpr int16_t kPrintKindElectronic = 4;

// Zero-filled to six digits, as the messages have always shown the number.
QString invoiceNumberText(int64_t number) {
  const QString digits = QString::number(std::llabs(number)).rightJustified(6, QLatin1Char('0'));
  return number < 0 ? QLatin1Char('-') + digits : digits;
}

}  // namespace

OperatorEntries confirmedEntries(const QString& vehiclePlate, const QString& vehicleState,
                                 const QString& volumeMarks, const QString& volumeNumbering,
                                 bool printExitTime) {
  return {vehiclePlate.toUpper(), vehicleState.toUpper(), volumeMarks.toUpper(),
          volumeNumbering.toUpper(), printExitTime};
}

OperatorEntries storedEntries(const Invoice& invoice, bool printExitTime) {
  return confirmedEntries(invoice.carrier.vehiclePlate, invoice.carrier.vehicleState,
                          invoice.volumes.marks, invoice.volumes.numbering, printExitTime);
}

OperatorEntries writtenEntries(const Invoice& invoice, bool printExitTime) {
  return {invoice.carrier.vehiclePlate, invoice.carrier.vehicleState, invoice.volumes.marks,
          invoice.volumes.numbering, printExitTime};
}

bool InvoiceSession::openDatabase(const QString& routine) {
  if (database_.isOpen()) return true;
  return guarded(routine, [this] {
    database_.open(request_.source, OpenOptions{.readOnly = access_ == Access::ReadOnly,
                                                .connect = erpConnectString()});
  });
}

InvoiceSession::Load InvoiceSession::load() {
  const bool wasOpen = database_.isOpen();
  if (!wasOpen && !erpDatabaseFound(request_.source)) return Load::Failed;
  const Load outcome = loadThroughDatabase();
  // A session that opened its connection for a load that came to nothing does not keep it.
  if (outcome != Load::Loaded && !wasOpen) database_.close();
  return outcome;
}

InvoiceSession::Load InvoiceSession::loadThroughDatabase() {
  invoice_ = Invoice();
  if (!openDatabase(routine::kLoadInvoice)) return Load::Failed;
  if (!invoice_.load(database_, request_.link, false, QStringLiteral("Item"))) return Load::Failed;
  // An invoice that was not found has been reported by the load already.
  if (!invoice_.found) return Load::Refused;
  if (invoice_.printType == kPrintKindElectronic) return Load::Loaded;
  showMessage(MessageIcon::Error, QStringLiteral("A nota número ") +
                                      invoiceNumberText(invoice_.number) +
                                      QStringLiteral(" não é uma nota fiscal eletrônica."));
  return Load::Refused;
}

AccessKeyCheck InvoiceSession::checkKey(const QString& key) const {
  const AccessKeyCheck check = checkAccessKey(key, invoice_.number);
  if (check == AccessKeyCheck::OtherInvoice)
    showMessage(MessageIcon::Information, otherInvoiceKeyMessage());
  return check;
}

bool InvoiceSession::storedKeyAccepted() const {
  switch (checkKey(invoice_.accessKey)) {
    case AccessKeyCheck::Valid: return true;
    case AccessKeyCheck::OtherInvoice: return false;
    case AccessKeyCheck::WrongLength:
    case AccessKeyCheck::WrongCheckDigit: break;
  }
  showMessage(MessageIcon::Error, invalidKeyMessage(invoice_.number));
  return false;
}

void InvoiceSession::startWriteBack() { writeBack_.readStored(database_, request_.link); }

void InvoiceSession::writeBack(const OperatorEntries& entries, const OperatorValues& edited) {
  keepEntries(entries);
  writeBack_.write(database_, edited);
}

DanfeInputs InvoiceSession::danfeInputs(Orientation orientation) {
  DanfeInputs inputs;
  inputs.invoice = invoice_;
  inputs.emitter.loadFromDatabase(database_);
  inputs.entries = entries_;
  inputs.erpVersion = request_.erpVersion;
  inputs.programVersion = programVersion();
  inputs.logo = findDanfeLogo(logBaseFolder());
  inputs.orientation = orientation;
  inputs.layout = request_.options.layout.value_or(databaseLayout());
  return inputs;
}

std::optional<DanfeInputs> InvoiceSession::reloadForPrint(Orientation orientation) {
  // An open connection still reads a file deleted since: the ERP's database is gone, and so is
  // the invoice.
  if (!erpDatabaseFound(request_.source)) return std::nullopt;
  if (load() != Load::Loaded || !storedKeyAccepted()) return std::nullopt;
  return danfeInputs(orientation);
}

void InvoiceSession::raisePrintStatus() { markInvoicePrinted(database_, request_.link); }

}  // namespace danfe
