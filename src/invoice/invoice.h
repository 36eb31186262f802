#pragma once

#include "diagnostics/money.h"
#include "invoice/collections.h"
#include "invoice/fiscal_state.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace danfe {

class Database;

// False, after saying so, when the ERP database file is missing; a server URI is taken as it
// is (reaching it is the connection's to report).
bool erpDatabaseFound(const QString& databasePath);

// One invoice as the DANFE shows it, read from the ERP database or from an NF-e XML.  A new
// record holds 0, false and empty texts; load fills it once and everybody else only reads it.
class Invoice {
 public:
  static constexpr int32_t kSoldOnCredit = 2;

  int32_t saleKind = 0;   // 2 = with installments, 20 = recipient is an own business unit
  int16_t printType = 0;  // 4 = electronic invoice
  int32_t number = 0;
  QString series;
  QString issueDate;  // yyyy-MM-dd
  QString operationNature;
  QString invoiceTypeDescription;
  bool isEntry = false;
  QString cfops;  // distinct CFOPs of header and items, ", "-separated
  QString accessKey;
  QString authorizationProtocol;
  QString additionalData;
  QString joinedInvoiceNumbers;  // of the invoices joined into this one, ", "-separated
  bool freightByRecipient = false;
  int32_t itemCount = 0;
  int32_t serviceCount = 0;

  struct Totals {
    Money icmsBase;
    Money icms;
    Money icmsStBase;
    Money icmsSt;
    Money freight;
    Money insurance;
    Money discount;
    Money otherExpenses;
    Money ipi;
    Money invoiceTotal;
    Money issqnBase;
    Money issqn;
  } totals;

  struct Recipient {
    QString name;
    QString cnpj;
    QString cpf;
    QString foreignId;  // a foreign recipient's document, stated by an NF-e XML only
    QString stateRegistration;
    QString street;
    QString number;
    QString complement;
    QString district;
    QString municipality;
    QString municipalityCode;  // IBGE
    QString state;
    QString postalCode;
    QString phone;
    QString addressLine() const;
  } recipient;

  struct Carrier {
    int32_t code = 0;  // 0 = no carrier found
    QString name;
    QString document;  // CNPJ or CPF
    QString stateRegistration;
    QString street;
    QString number;
    QString complement;
    QString municipality;
    QString state;
    QString vehiclePlate;
    QString vehicleState;
    QString anttCode;  // the carrier's registration with the land transport agency (RNTC)
    QString addressLine() const;
  } carrier;

  struct Volumes {
    QString quantity;
    QString kind;
    QString marks;
    QString numbering;
    QString grossWeight;
    QString netWeight;
  } volumes;

  QList<InvoiceItem> items;
  QList<Installment> installments;

  // A place the goods are picked up from or delivered to when it is not a party's address.
  struct GoodsPlace {
    QString name;
    QString document;  // CNPJ or CPF, masked
    QString stateRegistration;
    QString street;
    QString number;
    QString complement;
    QString district;
    QString municipality;
    QString state;
    QString postalCode;  // masked
    QString phone;
    bool present() const { return !street.isEmpty() || !name.isEmpty() || !document.isEmpty(); }
  };

  // What an authorized NF-e XML states and the ERP's tables do not hold.  The database load
  // leaves it empty, and the blocks then show what they derive, as always; nothing else of it
  // is printed then.
  struct StatedByDocument {
    std::optional<Money> goodsTotal;           // the document's own total of the goods
    std::optional<Money> servicesTotal;        // the document's own total of the services
    QDateTime departure;                       // departure or entry, as the emitter wrote it
    QString freightPayer;                      // who pays the freight, as printed
    bool testEnvironment = false;              // the pages carry no fiscal value
    std::optional<Cancellation> cancellation;  // a registered cancellation event
    std::optional<Contingency> contingency;    // issued outside the normal authorization
    bool landscapeRequested = false;           // the emitter asked for a sideways sheet (tpImp 2)
    GoodsPlace pickup;
    GoodsPlace delivery;
    // ICMSTot values beyond the tax block's boxes.
    Money approximateTaxes;             // vTotTrib
    Money exemptedIcms;                 // vICMSDeson
    Money importTax;                    // vII
    Money povertyFund;                  // vFCP
    Money povertyFundSt;                // vFCPST
    Money destinationStateIcms;         // vICMSUFDest
    Money originStateIcms;              // vICMSUFRemet
    Money destinationStatePovertyFund;  // vFCPUFDest
    Money returnedIpi;                  // vIPIDevol
    Money pis;                          // vPIS
    Money cofins;                       // vCOFINS
    // The tax reform's totals, each only when the document holds it.
    bool hasReformTotals = false;
    std::optional<Money> reformBase;            // vBCIBSCBS
    std::optional<Money> stateIbs;              // gIBS/gIBSUF/vIBSUF
    std::optional<Money> municipalIbs;          // gIBS/gIBSMun/vIBSMun
    std::optional<Money> ibs;                   // gIBS/vIBS
    std::optional<Money> cbs;                   // gCBS/vCBS
    std::optional<Money> selectiveTax;          // ISTot/vIS
    std::optional<Money> totalWithReformTaxes;  // vNFTot
    // emit/CRT: 1 and 2 (Simples Nacional) give each item a CSOSN, 3 a CST; 0 when not stated.
    int taxRegime = 0;
    // cobr/fat: the bill the installments belong to, when the document states one.
    struct Bill {
      QString number;
      Money original;
      Money discount;
      Money net;
    };
    std::optional<Bill> bill;
  } stated;

  // True once a load found the invoice's row; a load that did not has already said so.
  bool found = false;

  // A sale on credit: the only kind whose installments are read and printed.
  bool soldOnCredit() const { return saleKind == kSoldOnCredit; }

  // The ISSQN block is drawn for a service among the items, and for the ISSQN totals the
  // document states (ISSQNtot) even when no item is one: those totals are printed as stated.
  bool hasIssqn() const { return serviceCount > 0 || stated.servicesTotal.has_value(); }

  // Fills this (empty) record with the invoice `link` read through the open connection `erp`,
  // which also answers the discount permission; false when the load failed (already
  // reported).  `allCarriers` also takes the customer's own carrier when the invoice names
  // none; `itemOrder` is the ORDER BY of the items.  Callers pass false and "Item".
  bool load(Database& erp, int32_t link, bool allCarriers, const QString& itemOrder);
  // The same through a read-only connection of its own to the file or server `databasePath`;
  // false also when the file is missing (said so).
  bool load(const QString& databasePath, int32_t link, bool allCarriers, const QString& itemOrder);
};

}  // namespace danfe
