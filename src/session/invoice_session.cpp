#include "session/invoice_session.h"

#include "diagnostics/message_box.h"
#include "diagnostics/process_values.h"
#include "invoice/connections.h"
#include "invoice/database.h"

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
  return confirmedEntries(invoice.PlacaVeiculo, invoice.UFVeiculo, invoice.MarcaVolumes,
                          invoice.NumeracaoVolumes, printExitTime);
}

void handToPrintRun(const OperatorEntries& entries) {
  ProcessValues& values = processValues();
  values.sTxPlaca = entries.vehiclePlate;
  values.sTxUFVeiculo = entries.vehicleState;
  values.sTxMarca = entries.volumeMarks;
  values.sTxNumero = entries.volumeNumbering;
  values.vImprimirSaida = entries.printExitTime;
}

QString sqlStatusImpresso(int32_t vLink) {
  return QStringLiteral("Update Tabela_Nota1 set StatusNFe = 7 Where link = ") +
         QString::number(vLink) + QStringLiteral(" and  (StatusNFe is Null OR StatusNFe < 7 )");
}

InvoiceSession::Load InvoiceSession::load(const QString& path, int32_t link) {
  path_ = path;
  link_ = link;
  invoice_ = Invoice();
  if (!invoice_.load(path, link, false, QStringLiteral("Item"))) return Load::Failed;
  // An invoice that was not found has been reported by the load already.
  if (!invoice_.Encontrada) return Load::Refused;
  if (invoice_.Tipo_Impressao == kPrintKindElectronic) return Load::Loaded;
  showMessage(MessageIcon::Error, QStringLiteral("A nota número ") +
                                      invoiceNumberText(invoice_.Numero) +
                                      QStringLiteral(" não é uma nota fiscal eletrônica."));
  return Load::Refused;
}

AccessKeyCheck InvoiceSession::checkKey(const QString& key) const {
  const AccessKeyCheck check = checkAccessKey(key, invoice_.Numero);
  if (check == AccessKeyCheck::OtherInvoice)
    showMessage(MessageIcon::Information, otherInvoiceKeyMessage());
  return check;
}

bool InvoiceSession::storedKeyAccepted() const {
  switch (checkKey(invoice_.ChaveNFe)) {
    case AccessKeyCheck::Valid: return true;
    case AccessKeyCheck::OtherInvoice: return false;
    case AccessKeyCheck::WrongLength:
    case AccessKeyCheck::WrongCheckDigit: break;
  }
  showMessage(MessageIcon::Error, invalidKeyMessage(invoice_.Numero));
  return false;
}

void InvoiceSession::startWriteBack() {
  database_.open(path_, OpenOptions{.connect = erpConnectString()});
  writeBack_.readStored(database_, link_);
}

void InvoiceSession::writeBack(const OperatorEntries& entries, const OperatorValues& edited) {
  keepEntries(entries);
  writeBack_.write(database_, edited);
}

void InvoiceSession::keepEntries(const OperatorEntries& entries) {
  entries_ = entries;
  handToPrintRun(entries);
}

std::optional<PrintableInvoice> InvoiceSession::printable() const {
  return loadPrintableInvoice(path_, link_);
}

void InvoiceSession::raisePrintStatus() { database_.execute(sqlStatusImpresso(link_)); }

}  // namespace danfe
