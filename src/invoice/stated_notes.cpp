#include "invoice/stated_notes.h"

#include "address/address_line.h"
#include "invoice/invoice.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace danfe {
namespace {

using Labelled = std::pair<const char*, QString>;

// Two decimals with the decimal comma and "." between thousands, as every amount on the sheet
// (the layout's totals are never negative and have two decimals).
QString moneyText(Money value) {
  const int64_t cents = value.raw() / (Money::kScale / 100);
  QString whole = QString::number(cents / 100);
  for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, QLatin1Char('.'));
  return whole + QStringLiteral(",%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// "Title: Label: value; Label: value", leaving out the empty values; empty when all are.
QString labelledLine(const char* title, std::initializer_list<Labelled> values) {
  QStringList shown;
  for (const auto& [label, value] : values)
    if (!value.isEmpty()) shown << QString::fromUtf8(label) + QStringLiteral(": ") + value;
  if (shown.isEmpty()) return {};
  return QString::fromUtf8(title) + QStringLiteral(": ") + shown.join(QStringLiteral("; "));
}

QString placeLine(const char* title, const Invoice::GoodsPlace& place) {
  if (!place.present()) return {};
  return labelledLine(title,
                      {{"Nome", place.name},
                       {"CNPJ/CPF", place.document},
                       {"IE", place.stateRegistration},
                       {"Endereço", formatAddress(place.street, place.number, place.complement)},
                       {"Bairro", place.district},
                       {"Município", place.municipality},
                       {"UF", place.state},
                       {"CEP", place.postalCode},
                       {"Fone", place.phone}});
}

QString whenNotZero(Money value) { return value == Money() ? QString() : moneyText(value); }

QString whenStated(const std::optional<Money>& value) {
  return value ? moneyText(*value) : QString();
}

QString otherTotalsLine(const Invoice::StatedByDocument& s) {
  return labelledLine("OUTROS TOTAIS DA NF-e (R$)",
                      {{"Valor Aproximado dos Tributos", whenNotZero(s.approximateTaxes)},
                       {"ICMS Desonerado", whenNotZero(s.exemptedIcms)},
                       {"Imposto de Importação", whenNotZero(s.importTax)},
                       {"FCP", whenNotZero(s.povertyFund)},
                       {"FCP ST", whenNotZero(s.povertyFundSt)},
                       {"ICMS UF Destino", whenNotZero(s.destinationStateIcms)},
                       {"ICMS UF Remetente", whenNotZero(s.originStateIcms)},
                       {"FCP UF Destino", whenNotZero(s.destinationStatePovertyFund)},
                       {"IPI Devolvido", whenNotZero(s.returnedIpi)},
                       {"PIS", whenNotZero(s.pis)},
                       {"COFINS", whenNotZero(s.cofins)}});
}

QString reformTotalsLine(const Invoice::StatedByDocument& s) {
  if (!s.hasReformTotals) return {};
  return labelledLine("IBS/CBS/IS (R$)",
                      {{"Base de Cálculo do IBS/CBS", whenStated(s.reformBase)},
                       {"IBS UF", whenStated(s.stateIbs)},
                       {"IBS Município", whenStated(s.municipalIbs)},
                       {"IBS", whenStated(s.ibs)},
                       {"CBS", whenStated(s.cbs)},
                       {"IS", whenStated(s.selectiveTax)},
                       {"Valor Total da NF-e com IBS/CBS/IS", whenStated(s.totalWithReformTaxes)}});
}

}  // namespace

QStringList statedNotes(const Invoice& invoice) {
  QStringList lines;
  for (const QString& line : {placeLine("LOCAL DE RETIRADA", invoice.stated.pickup),
                              placeLine("LOCAL DE ENTREGA", invoice.stated.delivery),
                              otherTotalsLine(invoice.stated), reformTotalsLine(invoice.stated)}) {
    if (!line.isEmpty()) lines << line;
  }
  return lines;
}

}  // namespace danfe
