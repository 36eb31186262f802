#include "invoice/emitter.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "invoice/database.h"
#include "invoice/municipalities.h"

#include <utility>

namespace danfe {
namespace {

// A Null column keeps what the field already holds.
void copyUnlessNull(const Recordset& rs, const char* column, QString& field) {
  const Value value = rs.field(QLatin1String(column));
  if (!value.isNull()) field = value.toText();
}

}  // namespace

void Emitter::loadFromDatabase(Database& erp) {
  guarded(routine::kLoadFromDatabase, [&] {
    Recordset rs = erp.openRecordset(QStringLiteral(
        " SELECT Tabela_Unidade_Negocio.Razao_social AS RazaoSocial, "
        "Tabela_Unidade_Negocio.Descricao AS Nome, Tabela_Unidade_Negocio.IE AS IE, "
        "Tabela_Unidade_Negocio.CNPJ AS CNPJ, Tabela_Unidade_Negocio.InscricaoMunicipal AS IM, "
        "Tabela_Unidade_Negocio.Endereco_Logradouro AS Endereco_Logradouro, "
        "Tabela_Unidade_Negocio.Endereco_Numero AS Endereco_Numero, "
        "Tabela_Unidade_Negocio.Endereco_Complemento AS Endereco_Complemento, "
        "Tabela_Unidade_Negocio.Bairro AS Bairro, "
        "Tabela_Unidade_Negocio.Codigo_Cidade AS Codigo_Cidade, "
        "Tabela_Unidade_Negocio.Cidade AS Cidade, Tabela_Unidade_Negocio.UF AS UF, "
        "Tabela_Unidade_Negocio.CEP AS CEP, Tabela_Unidade_Negocio.Telefones AS Telefone "
        " FROM Tabela_Config INNER JOIN Tabela_Unidade_Negocio ON Tabela_Config.Minha_UN = "
        "Tabela_Unidade_Negocio.Codigo "));
    if (!rs.eof()) {
      const std::pair<const char*, QString*> columns[] = {
          {"RazaoSocial", &d_.legalName},
          {"Nome", &d_.tradeName},
          {"IE", &d_.stateRegistration},
          {"IM", &d_.municipalRegistration},
          {"CNPJ", &d_.cnpj},
          {"Endereco_Logradouro", &d_.street},
          {"Endereco_Numero", &d_.number},
          {"Endereco_Complemento", &d_.complement},
          {"Bairro", &d_.district},
          {"Cidade", &d_.municipality},
          {"UF", &d_.state},
      };
      for (const auto& [column, field] : columns) copyUnlessNull(rs, column, *field);
      const Value code = rs.field(QStringLiteral("Codigo_Cidade"));
      if (!code.isNull() && !code.toText().trimmed().isEmpty()) {
        d_.municipalityCode = code.toText();
      } else if (!code.isNull()) {
        QString country;
        d_.municipalityCode = ibgeMunicipalityCode(erp, d_.state, d_.municipality, country);
      }
      copyUnlessNull(rs, "CEP", d_.postalCode);
      copyUnlessNull(rs, "Telefone", d_.phone);
    }
    rs.close();
  });
}

}  // namespace danfe
