#pragma once

#include <QString>

namespace danfe {

class Database;

// The emitter's identity and address: the business unit the installation is configured as.
class Emitter {
 public:
  // The texts, as the database (or the NF-e XML) holds them.
  struct Details {
    QString legalName;
    QString tradeName;
    QString stateRegistration;
    QString municipalRegistration;
    QString cnpj;
    QString street;
    QString number;
    QString complement;
    QString district;
    QString municipalityCode;  // IBGE
    QString municipality;
    QString state;
    QString postalCode;
    QString phone;
    // As substitute taxpayer: only an NF-e XML names it; the ERP's unit has no such column.
    QString substituteStateRegistration;
  };

  Emitter() = default;
  explicit Emitter(Details details) : d_(std::move(details)) {}

  // Refills the texts from the ERP database `erp`; a Null column keeps what an earlier call
  // left.  A failure is reported under "ClassGetDadosCliente.Sub_Get_Dados_Cliente".
  void loadFromDatabase(Database& erp);

  const QString& legalName() const { return d_.legalName; }
  const QString& tradeName() const { return d_.tradeName; }
  const QString& stateRegistration() const { return d_.stateRegistration; }
  const QString& municipalRegistration() const { return d_.municipalRegistration; }
  const QString& cnpj() const { return d_.cnpj; }
  const QString& street() const { return d_.street; }
  const QString& number() const { return d_.number; }
  const QString& complement() const { return d_.complement; }
  const QString& district() const { return d_.district; }
  const QString& municipalityCode() const { return d_.municipalityCode; }
  const QString& municipality() const { return d_.municipality; }
  const QString& state() const { return d_.state; }
  const QString& postalCode() const { return d_.postalCode; }
  const QString& phone() const { return d_.phone; }
  const QString& substituteStateRegistration() const { return d_.substituteStateRegistration; }

 private:
  Details d_;
};

}  // namespace danfe
