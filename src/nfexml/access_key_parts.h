#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

namespace danfe {

// What the access key repeats from the invoice's identification and its emitter.
struct AccessKeyFacts {
  QString stateCode;
  QDate emitted;
  QString cnpj;  // the emitter's, or empty when it is a person
  QString cpf;
  QString model;
  QString series;
  int32_t number = 0;
  QString emissionType;
  QString numericCode;
  QString checkDigit;
};

// Why the key is not the key of those facts, in Portuguese and naming the part that
// disagrees; empty when it is.  The check digit is checked too.
QString accessKeyDisagreement(const QString& key, const AccessKeyFacts& facts);

}  // namespace danfe
