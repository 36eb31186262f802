#pragma once

#include "diagnostics/money.h"
#include "invoice/collections.h"
#include "invoice/fiscal_state.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace danfe {

class Database;

// False, after saying so, when the ERP database file is missing; a server URI is taken as it
// is (reaching it is the connection's to report).
bool erpDatabaseFound(const QString& sPathNameDB);

// One invoice as read from the ERP database.  A new record holds 0, false and empty texts;
// load fills it once and everybody else only reads it.
class Invoice {
 public:
  int32_t Tipo = 0;  // 2 = with installments, 20 = recipient is an own business unit
  int32_t Numero = 0;
  QString Dia;
  int32_t Funcionario = 0;
  QString NomeFuncionario;
  int32_t Fornecedor = 0;
  int32_t Cliente = 0;
  Money Desconto;
  Money Valor;
  Money Valor_Mercadorias;
  Money Frete;
  int32_t Formapgto = 0;
  QString FormaPagamento;
  bool Flag = false;
  Money Valor_IPI;
  Money DespAcess;
  Money Valor_ICM;
  QString Data_NF_Compra;
  int32_t Link = 0;
  int16_t Num_maquina = 0;
  bool Consignada = false;
  Money Seguro;
  QString Serie;
  bool Situacao = false;
  Money Base_ICM_ST;
  Money Valor_ICM_ST;
  int32_t Unidade_Negocio = 0;
  QString Data_Inclusao;
  Money Base_ICM;
  int32_t Tipo_Nota = 0;
  QString Cfop;
  QString QuantidadeVolumes;
  QString EspecieVolumes;
  QString PesoBrutoVolumes;
  QString PesoLiquidoVolumes;
  int32_t Transportadora = 0;
  Money Retencao;
  Money Valor_PIS;
  Money Valor_Cofins;
  Money IR;
  Money ContribuicaoSocial;
  bool FreteDestinatario = false;
  QString DadosAdicionais;
  QString Data_Entrega;
  bool PDOFechado = false;
  bool Atacado = false;
  int32_t CliAutorizado = 0;
  Money Abatimento;
  int16_t Tipo_Impressao = 0;  // 4 = electronic invoice
  QString Numero_ECF;
  Money Valor_ISS;
  Money Base_ISS;
  Money Base_PIS;
  Money Base_Cofins;
  Money Valor_a_vista;
  Money Valor_a_prazo;
  QString ChaveNFe;
  bool NaoMovimentouEstoque = false;
  int16_t StatusPDO = 0;
  bool CUPOM = false;
  QString ProtocoloNFe;
  QString MarcaVolumes;
  QString NumeracaoVolumes;
  QString PlacaVeiculo;
  QString UFVeiculo;
  QString CodigoANTT;
  int32_t FuncionarioTxNfe = 0;
  QDateTime DataTxNfe;
  int16_t StatusNFe = 0;
  QString ErroNFe;
  QString PDO_Origem;  // numbers of the invoices joined into this one, ", "-separated
  bool Tem_Itens_Grade = false;
  QString Natureza;
  bool Entrada = false;
  QString Descricao_Nota;
  QString unDest;
  QString NomeDest;
  QString IEDest;
  QString EmailDest;
  QString CNPJDest;
  QString CPFDest;
  QString IBGEDest;
  QString EnderecoDest;
  QString NumeroDest;
  QString ComplementoDest;
  QString BairroDest;
  QString CidadeDest;
  QString UFDest;
  QString CepDest;
  QString PaisDest;
  QString FoneDest;
  QString Endereco_Logradouro_Ent;
  QString Endereco_Numero_Ent;
  QString Endereco_Complemento_Ent;
  QString Bairro_ent;
  QString Cidade_ent;
  QString Uf_ent;
  QString Codigo_Cidade_Ent;
  int32_t CodigoTransp = 0;  // 0 = no carrier found
  QString NomeTransp;
  QString IETransp;
  QString EnderecoTransp;
  QString NumeroTrans;
  QString ComplementoTransp;
  QString CNPJTransp;
  QString CidadeTransp;
  QString UFTransp;
  int32_t Quantidade_itens = 0;
  int32_t Quantidade_Produtos = 0;
  int32_t Quantidade_Servicos = 0;  // the ISSQN block is drawn only when it is above 0
  int32_t sTatus_Nota = 0;          // recipient from: 0 customer, 1 business unit, 2 supplier
  QString CFOPs;                    // distinct CFOPs of header and items, ", "-separated

  // What an authorized NF-e XML states and the ERP's tables do not hold.  The database load
  // leaves it empty, and the blocks then show what they derive, as always.
  struct DocumentoFiscal {
    std::optional<Money> ValorTotalProdutos;   // the document's own total of the goods
    std::optional<Money> ValorTotalServicos;   // the document's own total of the services
    QDateTime DataHoraSaida;                   // departure or entry, as the emitter wrote it
    QString FretePorConta;                     // who pays the freight, as printed
    QString IdEstrangeiroDest;                 // a foreign recipient's document
    bool Homologacao = false;                  // test environment: the pages carry no fiscal value
    std::optional<Cancellation> cancellation;  // a registered cancellation event
    std::optional<Contingency> contingency;    // issued outside the normal authorization
    bool landscapeRequested = false;           // the emitter asked for a sideways sheet (tpImp 2)
  } Fiscal;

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

  // More that an NF-e XML states and the ERP's tables do not hold; the database load leaves it
  // empty and nothing of it is printed then.
  struct StatedByDocument {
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

  InvoiceItems& itens() { return itens_; }
  const InvoiceItems& itens() const { return itens_; }
  void setItens(InvoiceItems value) { itens_ = std::move(value); }
  Installments& Duplicatas() { return duplicatas_; }
  const Installments& Duplicatas() const { return duplicatas_; }
  void setDuplicatas(Installments value) { duplicatas_ = std::move(value); }

  QString Endereco_Completo_Dest() const;
  QString Endereco_Completo_Ent() const;
  QString Endereco_Completo_Transp() const;
  // A sale on credit (Tipo 2): the only kind whose installments are read and printed.
  bool soldOnCredit() const { return Tipo == 2; }

  // Fills this (empty) record with the invoice `vLink` read through the open connection `erp`,
  // which also answers the discount permission; false when the load failed (already
  // reported).  Callers pass false and "Item".
  bool load(Database& erp, int32_t vLink, bool bTodasTransportadora, const QString& Ordenacao);
  // The same through a read-only connection of its own to the file or server `sPathNameDB`;
  // false also when the file is missing (said so).
  bool load(const QString& sPathNameDB, int32_t vLink, bool bTodasTransportadora,
            const QString& Ordenacao);

  // True once a load found the invoice's row; a load that did not has already said so.
  bool Encontrada = false;

 private:
  InvoiceItems itens_;
  Installments duplicatas_;
};

}  // namespace danfe
