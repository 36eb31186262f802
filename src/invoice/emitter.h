#pragma once

#include <QString>

namespace danfe {

class Database;

// The emitter's identity and address: the business unit the installation is configured as.
class Emitter {
 public:
  // The texts, as the database (or the NF-e XML) holds them.
  struct Dados {
    QString RazaoSocial;
    QString Nome;
    QString IE;
    QString IM;
    QString CNPJ;
    QString Endereco_Logradouro;
    QString Endereco_Numero;
    QString Endereco_Complemento;
    QString Bairro;
    QString Codigo_Cidade;
    QString Cidade;
    QString UF;
    QString CEP;
    QString Telefone;
    QString IEST;  // only an NF-e XML names it; the ERP's unit has no such column
  };

  Emitter() = default;
  explicit Emitter(Dados dados) : d_(std::move(dados)) {}

  // Refills the texts from the ERP database `erp`; a Null column keeps what an earlier call
  // left.  A failure is reported under "ClassGetDadosCliente.Sub_Get_Dados_Cliente".
  void loadFromDatabase(Database& erp);

  const QString& RazaoSocial() const { return d_.RazaoSocial; }
  const QString& Nome() const { return d_.Nome; }
  const QString& IE() const { return d_.IE; }
  const QString& IM() const { return d_.IM; }
  const QString& CNPJ() const { return d_.CNPJ; }
  const QString& Endereco_Logradouro() const { return d_.Endereco_Logradouro; }
  const QString& Endereco_Numero() const { return d_.Endereco_Numero; }
  const QString& Endereco_Complemento() const { return d_.Endereco_Complemento; }
  const QString& Bairro() const { return d_.Bairro; }
  const QString& Codigo_Cidade() const { return d_.Codigo_Cidade; }
  const QString& Cidade() const { return d_.Cidade; }
  const QString& UF() const { return d_.UF; }
  const QString& CEP() const { return d_.CEP; }
  const QString& Telefone() const { return d_.Telefone; }
  const QString& IEST() const { return d_.IEST; }

 private:
  Dados d_;
};

}  // namespace danfe
