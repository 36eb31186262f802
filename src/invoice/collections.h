#pragma once

#include "diagnostics/money.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace danfe {

// One line of an item's breakdown: a colour and size, a serial number, or a carpet's width
// (in `colour`), length (in `size`) and extent.
struct SizeColourLine {
  QString colour;
  QString colourName;
  QString size;
  QString extent;
  QString serialNumber;
  double quantity = 0;
};

struct InvoiceItem {
  int16_t lineNumber = 0;
  QString code;
  QString description;
  QString ncm;
  QString cfop;
  QString unit;
  double quantity = 0;
  Money grossUnitValue;
  Money grossValue;  // before the discount
  Money discount;
  Money netValue;                // after the discount
  int32_t origin = 0;            // the goods' origin, first digit of the CST
  int32_t icmsTaxSituation = 0;  // the ICMS CST (or CSOSN)
  Money icmsBase;
  Money icmsRate;
  Money icms;
  Money ipiRate;
  Money ipi;
  Money issqnBase;
  Money issqn;
  int32_t productType = 0;  // 1 = service
  bool usesSizeColour = false;
  bool usesSerialNumbers = false;
  bool asksSerialNumbers = false;
  bool isCarpet = false;
  QString serialNumber;  // the row's own; printed when the item has no breakdown lines
  QList<SizeColourLine> sizeColourLines;

  // What an NF-e XML states of the item; the database load keeps the defaults.
  struct Stated {
    bool withoutIcms = false;       // a service under ISSQN alone: it has no CST nor ICMS values
    bool discountAsAmount = false;  // the document states the discount in R$ (vDesc)
    // Where the item's additional information (infAdProd) starts in its description, after the
    // line break that sets it under the description; -1 without any.
    qsizetype informationFrom = -1;
    // The quantity (qCom) and unit value (vUnCom) as the document writes them ("0.3333",
    // "5850.5850585058"): they print with their own decimals, which the record would round.
    QString quantity;
    QString unitValue;
  } stated;
};

// The first item whose code equals `code` exactly (case and spaces count), or nullptr.
InvoiceItem* findItemByCode(QList<InvoiceItem>& items, const QString& code);

struct Installment {
  // The installment's amount, split by means of payment.
  double onCredit = 0;
  double cash = 0;
  double cheque = 0;
  double ticket = 0;
  double voucher = 0;
  QString number;
  QString dueDate;
};

}  // namespace danfe
