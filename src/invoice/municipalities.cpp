#include "invoice/municipalities.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "invoice/database.h"
#include "invoice/text_filters.h"

#include <QDir>

namespace danfe {
namespace {

const QString kPostalCodeFile = QStringLiteral("Ceps.mdb");
const QString kMunicipalityTable = QStringLiteral("Tabela_Municipios_IBGE");
const QString kBrazilCode = QStringLiteral("1058");

bool openPostalCodeFile(Database& postalCodes) {
  const QString path = QDir::current().filePath(kPostalCodeFile);
  if (!fileExists(path)) return false;
  postalCodes.open(path, OpenOptions{.readOnly = true, .connect = {}});
  return true;
}

bool hasMunicipalityTable(Database& db) {
  Recordset rs = db.openRecordset(tableLookupSql(db.engine()), {kMunicipalityTable});
  const bool found = !rs.eof();
  rs.close();
  return found;
}

// A server installation may keep the municipality table in the ERP's own database; it is read
// there, and the "Ceps.mdb" file only otherwise.
Database* municipalityDatabase(Database& erp, Database& postalCodes) {
  if (erp.isOpen() && erp.engine() == Engine::Server && hasMunicipalityTable(erp)) return &erp;
  return openPostalCodeFile(postalCodes) ? &postalCodes : nullptr;
}

QString municipalityCode(Database& db, const QString& state, const QString& municipality) {
  // State and city are values, never SQL text: a name such as Aparecida d'Oeste is found.
  Recordset rs = db.openRecordset(
      QStringLiteral("SELECT Cod_Uf, Cod_Municipio From Tabela_Municipios_IBGE "
                     "WHERE (UF = ?) AND (NomeMunicipio = ? OR NomeSemAcento = ?)"),
      {state, municipality, removeAccents(municipality, false)});
  QString code;
  if (!rs.eof())
    code = rs.field(QStringLiteral("Cod_Uf")).textOrEmpty() +
           rs.field(QStringLiteral("Cod_Municipio")).textOrEmpty();
  rs.close();
  return code;
}

QString stateCode(Database& db, const QString& state) {
  Recordset rs = db.openRecordset(
      QStringLiteral("SELECT TOP 1 Cod_Uf FROM Tabela_Municipios_IBGE WHERE UF = ?"), {state});
  const QString code = rs.eof() ? QString() : rs.field(QStringLiteral("Cod_Uf")).textOrEmpty();
  rs.close();
  return code;
}

}  // namespace

QString ibgeMunicipalityCode(Database& erp, QString& state, QString& municipality,
                             QString& country) {
  state = state.trimmed().toUpper();
  municipality = municipality.trimmed().toUpper();
  country = country.trimmed().toUpper();
  if (state.isEmpty()) return country.isEmpty() ? QString() : kBrazilCode;
  QString code;
  guarded(routine::kIbgeMunicipalityCode, [&] {
    try {
      Database postalCodes;
      if (Database* db = municipalityDatabase(erp, postalCodes))
        code = municipality.isEmpty() ? stateCode(*db, state)
                                      : municipalityCode(*db, state, municipality);
    } catch (const Failure& failure) {
      // A file without the municipality table is an installation without codes, not a fault.
      if (failure.number() != errnum::kDbObjectNotFound) throw;
    }
  });
  return code;
}

}  // namespace danfe
