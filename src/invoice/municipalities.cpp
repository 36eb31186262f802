#include "invoice/municipalities.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "invoice/database.h"
#include "invoice/text_filters.h"

#include <QDir>

namespace danfe {
namespace {

const QString kArquivoCeps = QStringLiteral("Ceps.mdb");
const QString kTabelaMunicipios = QStringLiteral("Tabela_Municipios_IBGE");
const QString kCodigoBrasil = QStringLiteral("1058");

bool abreCeps(Database& ceps) {
  const QString caminho = QDir::current().filePath(kArquivoCeps);
  if (!fileExists(caminho)) return false;
  ceps.open(caminho, OpenOptions{.readOnly = true, .connect = {}});
  return true;
}

bool temTabelaMunicipios(Database& db) {
  Recordset rs = db.openRecordset(tableLookupSql(db.engine()), {kTabelaMunicipios});
  const bool tem = !rs.eof();
  rs.close();
  return tem;
}

// A server installation may keep the municipality table in the ERP's own database; it is read
// there, and the "Ceps.mdb" file only otherwise.
Database* bancoDeMunicipios(Database& erp, Database& ceps) {
  if (erp.isOpen() && erp.engine() == Engine::Server && temTabelaMunicipios(erp)) return &erp;
  return abreCeps(ceps) ? &ceps : nullptr;
}

QString codigoDoMunicipio(Database& db, const QString& sUF, const QString& sMunicipio) {
  // State and city are values, never SQL text: a name such as Aparecida d'Oeste is found.
  Recordset rs = db.openRecordset(
      QStringLiteral("SELECT Cod_Uf, Cod_Municipio From Tabela_Municipios_IBGE "
                     "WHERE (UF = ?) AND (NomeMunicipio = ? OR NomeSemAcento = ?)"),
      {sUF, sMunicipio, removeAccents(sMunicipio, false)});
  QString codigo;
  if (!rs.eof())
    codigo = rs.field(QStringLiteral("Cod_Uf")).textOrEmpty() +
             rs.field(QStringLiteral("Cod_Municipio")).textOrEmpty();
  rs.close();
  return codigo;
}

QString codigoDoEstado(Database& db, const QString& sUF) {
  Recordset rs = db.openRecordset(
      QStringLiteral("SELECT TOP 1 Cod_Uf FROM Tabela_Municipios_IBGE WHERE UF = ?"), {sUF});
  const QString codigo = rs.eof() ? QString() : rs.field(QStringLiteral("Cod_Uf")).textOrEmpty();
  rs.close();
  return codigo;
}

}  // namespace

QString ibgeMunicipalityCode(Database& erp, QString& sUF, QString& sMunicipio, QString& sPais) {
  sUF = sUF.trimmed().toUpper();
  sMunicipio = sMunicipio.trimmed().toUpper();
  sPais = sPais.trimmed().toUpper();
  if (sUF.isEmpty()) return sPais.isEmpty() ? QString() : kCodigoBrasil;
  QString codigo;
  guarded(routine::kIbgeMunicipalityCode, [&] {
    try {
      Database ceps;
      if (Database* db = bancoDeMunicipios(erp, ceps))
        codigo = sMunicipio.isEmpty() ? codigoDoEstado(*db, sUF)
                                      : codigoDoMunicipio(*db, sUF, sMunicipio);
    } catch (const Failure& failure) {
      // A file without the municipality table is an installation without codes, not a fault.
      if (failure.number() != errnum::kDbObjectNotFound) throw;
    }
  });
  return codigo;
}

}  // namespace danfe
