#include "invoice/emitter.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "invoice/database.h"
#include "invoice/municipalities.h"

namespace danfe {
namespace {

// A Null column keeps what the field already holds.
void copiaSeNaoNulo(const Recordset& rs, const char* coluna, QString& campo) {
  const Value valor = rs.field(QLatin1String(coluna));
  if (!valor.isNull()) campo = valor.toText();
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
      copiaSeNaoNulo(rs, "RazaoSocial", d_.RazaoSocial);
      copiaSeNaoNulo(rs, "Nome", d_.Nome);
      copiaSeNaoNulo(rs, "IE", d_.IE);
      copiaSeNaoNulo(rs, "IM", d_.IM);
      copiaSeNaoNulo(rs, "CNPJ", d_.CNPJ);
      copiaSeNaoNulo(rs, "Endereco_Logradouro", d_.Endereco_Logradouro);
      copiaSeNaoNulo(rs, "Endereco_Numero", d_.Endereco_Numero);
      copiaSeNaoNulo(rs, "Endereco_Complemento", d_.Endereco_Complemento);
      copiaSeNaoNulo(rs, "Bairro", d_.Bairro);
      copiaSeNaoNulo(rs, "Cidade", d_.Cidade);
      copiaSeNaoNulo(rs, "UF", d_.UF);
      const Value codigo = rs.field(QStringLiteral("Codigo_Cidade"));
      if (!codigo.isNull() && !codigo.toText().trimmed().isEmpty()) {
        d_.Codigo_Cidade = codigo.toText();
      } else if (!codigo.isNull()) {
        QString pais;
        d_.Codigo_Cidade = ibgeMunicipalityCode(erp, d_.UF, d_.Cidade, pais);
      }
      copiaSeNaoNulo(rs, "CEP", d_.CEP);
      copiaSeNaoNulo(rs, "Telefone", d_.Telefone);
    }
    rs.close();
  });
}

}  // namespace danfe
