#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/message_box.h"
#include "invoice/database.h"
#include "invoice/invoice.h"
#include "invoice/permissions.h"
#include "invoice/text_filters.h"

namespace danfe {
namespace {

constexpr int32_t kPermissaoDesconto = 9105;
constexpr int32_t kTipoUnidadePropria = 20;
constexpr int kTamanhoNcm = 8;
constexpr int kTamanhoPlaca = 8;
constexpr int kTamanhoIeRs = 10;

// One statement of the load: a Null column (94) or a missing object (91) cancels only this
// statement and the load goes on; anything else ends the load.
template <class Body>
void instrucao(Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const Failure& failure) {
    if (failure.number() != errnum::kInvalidNull && failure.number() != errnum::kObjectNotSet)
      throw;
  }
}

void converte(const Value& v, int32_t& campo) { campo = v.toInt32(); }
void converte(const Value& v, int16_t& campo) { campo = v.toInt16(); }
void converte(const Value& v, QString& campo) { campo = v.toText(); }
void converte(const Value& v, Money& campo) { campo = v.toMoney(); }
void converte(const Value& v, bool& campo) { campo = v.toBool(); }
void converte(const Value& v, double& campo) { campo = v.toDouble(); }
void converte(const Value& v, float& campo) { campo = static_cast<float>(v.toDouble()); }
void converte(const Value& v, QDateTime& campo) { campo = v.toDate(); }

// A Null column leaves the field as it is, which is what absorbing its failure 94 would do,
// without the cost of raising it for every empty column of every line.
template <class Campo>
void le(const Recordset& rs, const char* coluna, Campo& campo) {
  instrucao([&] {
    const Value valor = rs.field(QLatin1String(coluna));
    if (!valor.isNull()) converte(valor, campo);
  });
}

// Digits of a column that may be Null.
QString digitos(const Recordset& rs, const char* coluna) {
  return digitsOnly(rs.field(QLatin1String(coluna)).textOrEmpty());
}

bool vazio(const QString& texto) { return texto.trimmed().isEmpty(); }

// RS registrations have ten digits; the ERP stores them without the leading zeros.
void completaIeRs(QString& ie, const QString& uf) {
  if (uf.trimmed().toUpper() == QLatin1String("RS") && ie.size() > 1 && ie.size() < kTamanhoIeRs)
    ie = ie.rightJustified(kTamanhoIeRs, QLatin1Char('0'));
}

QString ncmLimpo(const QString& ncm) {
  const QString d = digitsOnly(ncm);
  if (d.size() > kTamanhoNcm) return d.left(kTamanhoNcm);
  if (!d.isEmpty()) return d.rightJustified(kTamanhoNcm, QLatin1Char('0'));
  return d;
}

bool carregaGradePropria(const InvoiceItem& item) {
  return (item.UsaGrade && !vazio(item.Cor) && !vazio(item.Tamanho)) ||
         (item.UsaTapete && !vazio(item.Cor) && !vazio(item.Tamanho) && !vazio(item.Extensao)) ||
         ((item.UsaSerie || item.PedeSerie) && !vazio(item.Numero_serie));
}

class InvoiceLoader {
 public:
  InvoiceLoader(Database& db, Invoice& nota, int32_t vLink, bool bTodasTransportadora,
                QString ordenacao)
      : nota_(nota), link_(vLink), todasTransportadoras_(bTodasTransportadora),
        ordenacao_(std::move(ordenacao)), db_(db) {}

  bool carrega();

 private:
  void carregaCabecalho();
  void leCabecalho(const Recordset& rs);
  Recordset destinatario(const Recordset& cabecalho);
  Recordset transportadora(const Recordset& cabecalho);
  void leDestinatario(const Recordset& rs);
  void leTransportadora(const Recordset& rs);
  void carregaItens();
  void leItem(const Recordset& rs, InvoiceItem& item);
  void decideGrade(const Recordset& rs, InvoiceItem& item);
  void carregaGradesSeparadas();
  void carregaNotasJuntadas();
  void carregaDuplicatas();

  Invoice& nota_;
  int32_t link_;
  bool todasTransportadoras_;
  QString ordenacao_;
  Database& db_;
  bool permiteDesconto_ = false;
  bool gradesSeparadas_ = true;  // no item carried its own breakdown yet
};

bool InvoiceLoader::carrega() {
  return guarded(routine::kLoadInvoice, [&] {
    instrucao([&] { permiteDesconto_ = hasPermission(db_, kPermissaoDesconto, 0, false, true); });
    carregaCabecalho();
    carregaItens();
    if (gradesSeparadas_) carregaGradesSeparadas();
    carregaNotasJuntadas();
    if (nota_.soldOnCredit()) carregaDuplicatas();
  });
}

void InvoiceLoader::carregaCabecalho() {
  // Each looked-up table joins the invoice row on its own key, so that a missing type,
  // employee or payment method leaves its columns Null instead of losing the invoice.
  Recordset rs = db_.openRecordset(
      QStringLiteral(
          " SELECT Tabela_Nota1.*, "
          "Tabela_Notas.Natureza, Tabela_Notas.Entrada, Tabela_Notas.Descricao, Tabela_Fun.Nome "
          ", Tabela_Pgto.Descricao AS FormaPagamento "
          " FROM ((Tabela_Nota1 "
          "LEFT JOIN Tabela_Notas ON Tabela_Nota1.Tipo_Nota = Tabela_Notas.Codigo) "
          "LEFT JOIN tabela_fun ON tabela_nota1.funcionario = tabela_fun.codigo) "
          "LEFT JOIN Tabela_Pgto ON Tabela_Nota1.Formapgto = Tabela_Pgto.Codigo "
          " WHERE Tabela_Nota1.Link = ?"),
      {link_});
  if (rs.eof()) {
    showMessage(MessageIcon::Error,
                QStringLiteral("A nota não foi encontrada !\nLink: ") + QString::number(link_));
    rs.close();
    return;
  }
  nota_.Encontrada = true;
  leCabecalho(rs);
  Recordset dest = destinatario(rs);
  instrucao([&] {
    if (!dest.eof()) leDestinatario(dest);
  });
  dest.close();
  Recordset transp = transportadora(rs);
  if (transp.isOpen()) {
    if (!transp.eof()) leTransportadora(transp);
    transp.close();
  }
  rs.close();
}

void InvoiceLoader::leCabecalho(const Recordset& rs) {
  Invoice& n = nota_;
  le(rs, "Tipo", n.Tipo);
  le(rs, "Numero", n.Numero);
  le(rs, "Dia", n.Dia);
  le(rs, "Funcionario", n.Funcionario);
  le(rs, "Nome", n.NomeFuncionario);
  le(rs, "Fornecedor", n.Fornecedor);
  le(rs, "Cliente", n.Cliente);
  if (permiteDesconto_) le(rs, "Desconto", n.Desconto);
  le(rs, "Valor", n.Valor);
  le(rs, "Frete", n.Frete);
  le(rs, "Formapgto", n.Formapgto);
  le(rs, "FormaPagamento", n.FormaPagamento);
  le(rs, "Flag", n.Flag);
  le(rs, "Valor_IPI", n.Valor_IPI);
  le(rs, "DespAcess", n.DespAcess);
  le(rs, "Valor_ICM", n.Valor_ICM);
  le(rs, "Data_NF_Compra", n.Data_NF_Compra);
  le(rs, "Link", n.Link);
  le(rs, "Num_maquina", n.Num_maquina);
  le(rs, "Consignada", n.Consignada);
  le(rs, "Seguro", n.Seguro);
  le(rs, "Serie", n.Serie);
  le(rs, "Situacao", n.Situacao);
  le(rs, "Base_ICM_ST", n.Base_ICM_ST);
  le(rs, "Valor_ICM_ST", n.Valor_ICM_ST);
  le(rs, "Unidade_Negocio", n.Unidade_Negocio);
  le(rs, "Data_Inclusao", n.Data_Inclusao);
  le(rs, "Base_ICM", n.Base_ICM);
  le(rs, "Tipo_Nota", n.Tipo_Nota);
  le(rs, "Cfop", n.Cfop);
  n.CFOPs = n.Cfop;
  le(rs, "QuantidadeVolumes", n.QuantidadeVolumes);
  le(rs, "EspecieVolumes", n.EspecieVolumes);
  le(rs, "PesoBrutoVolumes", n.PesoBrutoVolumes);
  le(rs, "PesoLiquidoVolumes", n.PesoLiquidoVolumes);
  le(rs, "Transportadora", n.Transportadora);
  le(rs, "Retencao", n.Retencao);
  le(rs, "Valor_PIS", n.Valor_PIS);
  le(rs, "Valor_Cofins", n.Valor_Cofins);
  le(rs, "IR", n.IR);
  le(rs, "ContribuicaoSocial", n.ContribuicaoSocial);
  le(rs, "FreteDestinatario", n.FreteDestinatario);
  le(rs, "DadosAdicionais", n.DadosAdicionais);
  le(rs, "Data_Entrega", n.Data_Entrega);
  le(rs, "PDOFechado", n.PDOFechado);
  le(rs, "Atacado", n.Atacado);
  le(rs, "CliAutorizado", n.CliAutorizado);
  le(rs, "Abatimento", n.Abatimento);
  le(rs, "Tipo_Impressao", n.Tipo_Impressao);
  le(rs, "Numero_ECF", n.Numero_ECF);
  le(rs, "Valor_ISS", n.Valor_ISS);
  le(rs, "Base_ISS", n.Base_ISS);
  le(rs, "Base_PIS", n.Base_PIS);
  le(rs, "Base_Cofins", n.Base_Cofins);
  le(rs, "Valor_a_vista", n.Valor_a_vista);
  le(rs, "Valor_a_prazo", n.Valor_a_prazo);
  le(rs, "ChaveNFe", n.ChaveNFe);
  le(rs, "NaoMovimentouEstoque", n.NaoMovimentouEstoque);
  le(rs, "StatusPDO", n.StatusPDO);
  le(rs, "CUPOM", n.CUPOM);
  le(rs, "ProtocoloNFe", n.ProtocoloNFe);
  le(rs, "MarcaVolumes", n.MarcaVolumes);
  le(rs, "NumeracaoVolumes", n.NumeracaoVolumes);
  instrucao([&] {
    n.PlacaVeiculo = digitsAndLettersOnly(rs.field(QStringLiteral("PlacaVeiculo")).toText())
                         .toUpper()
                         .left(kTamanhoPlaca);
  });
  le(rs, "UFVeiculo", n.UFVeiculo);
  le(rs, "CodigoANTT", n.CodigoANTT);
  le(rs, "FuncionarioTxNfe", n.FuncionarioTxNfe);
  le(rs, "DataTxNfe", n.DataTxNfe);
  le(rs, "StatusNFe", n.StatusNFe);
  le(rs, "ErroNFe", n.ErroNFe);
  n.Tem_Itens_Grade = false;
  le(rs, "Natureza", n.Natureza);
  le(rs, "Entrada", n.Entrada);
  le(rs, "Descricao", n.Descricao_Nota);
}

// ---- Recipient and carrier

Recordset InvoiceLoader::destinatario(const Recordset& cabecalho) {
  Recordset rs;
  guarded(routine::kLoadRecipient, [&] {
    const Value tipo = cabecalho.field(QStringLiteral("Tipo"));
    const Value cliente = cabecalho.field(QStringLiteral("Cliente"));
    const Value fornecedor = cabecalho.field(QStringLiteral("Fornecedor"));
    const bool unidade = !tipo.isNull() && tipo.toInt32() == kTipoUnidadePropria;
    QString sql;
    QVariant chave;
    if (!cliente.isNull() && !tipo.isNull() && !unidade) {
      nota_.sTatus_Nota = 0;
      sql = QStringLiteral(
          " SELECT null as unDest, Nome AS NomeDest, Ie AS IEDest, Email AS EmailDest, "
          "CNPJ AS CNPJDest, Cic AS CPFDest, Codigo_Cidade AS IBGEDest, "
          "Endereco_Logradouro AS EnderecoDest, Endereco_Numero AS NumeroDest, "
          "Endereco_Complemento AS ComplementoDest, Bairro AS BairroDest, Cidade AS "
          "CidadeDest, Uf AS UFDest, Cep AS CepDest, Pais AS PaisDest, Telefone AS FoneDest, "
          "Endereco_Logradouro_Ent, Endereco_Numero_Ent, Endereco_Complemento_Ent, "
          "Bairro_ent, Cidade_ent, Uf_ent, Codigo_Cidade_Ent  From Tabela_Cli  WHERE Codigo = ?");
      chave = cliente.variant();
    } else if (!cliente.isNull() && unidade) {
      nota_.sTatus_Nota = 1;
      sql = QStringLiteral(
          " SELECT Codigo as unDest, Razao_social AS NomeDest, IE AS IEDest, email as "
          "EmailDest, CNPJ AS CNPJDest, Null AS CPFDest, Codigo_Cidade AS IBGEDest, "
          "Endereco_Logradouro AS EnderecoDest, Endereco_Numero AS NumeroDest, "
          "Endereco_Complemento AS ComplementoDest, Bairro AS BairroDest, Cidade AS "
          "CidadeDest, UF AS UFDest, CEP AS CepDest, 'Brasil' AS PaisDest, Telefones AS "
          "FoneDest, Null AS Endereco_Logradouro_Ent, Null AS Endereco_Numero_Ent, null as "
          "Endereco_Complemento_Ent, null as Bairro_ent, Null as Cidade_ent, null as Uf_ent, "
          "null As Codigo_Cidade_Ent  From Tabela_Unidade_Negocio WHERE Codigo = ?");
      chave = cliente.variant();
    } else if (!fornecedor.isNull()) {
      nota_.sTatus_Nota = 2;
      sql = QStringLiteral(
          " SELECT null as unDest, Nome AS NomeDest, Ie AS IEDest, Email AS EmailDest, "
          "CNPJ AS CNPJDest, Null AS CPFDest, Codigo_Cidade AS IBGEDest, "
          "Endereco_Logradouro AS EnderecoDest, Endereco_Numero AS NumeroDest, "
          "Endereco_Complemento AS ComplementoDest, Bairro AS BairroDest, Cidade AS "
          "CidadeDest, Uf AS UFDest, Cep AS CepDest, Pais AS PaisDest, Telefone AS FoneDest, "
          "Null AS Endereco_Logradouro_Ent, Null AS Endereco_Numero_Ent, null as "
          "Endereco_Complemento_Ent, null as Bairro_ent,Null as Cidade_ent, null as Uf_ent, "
          "null As Codigo_Cidade_Ent  From Tabela_For  Where Codigo = ?");
      chave = fornecedor.variant();
    } else {
      showMessage(MessageIcon::Information,
                  QStringLiteral("Erro, não foi localizado o Destinatario da Nota Fiscal n°:") +
                      cabecalho.field(QStringLiteral("Numero")).textOrEmpty());
      return;
    }
    rs = db_.openRecordset(sql, {chave});
  });
  return rs;
}

Recordset InvoiceLoader::transportadora(const Recordset& cabecalho) {
  Recordset rs;
  guarded(routine::kLoadCarrier, [&] {
    const Value codigo = cabecalho.field(QStringLiteral("Transportadora"));
    const Value cliente = cabecalho.field(QStringLiteral("Cliente"));
    const Value tipo = cabecalho.field(QStringLiteral("Tipo"));
    if (!codigo.isNull()) {
      rs = db_.openRecordset(QStringLiteral(" SELECT *  From Tabela_Trans  WHERE Codigo = ?"),
                             {codigo.variant()});
    } else if (todasTransportadoras_ && !cliente.isNull() && !tipo.isNull() &&
               tipo.toInt32() != kTipoUnidadePropria) {
      rs = db_.openRecordset(
          QStringLiteral(
              " SELECT Tabela_Trans.*  FROM Tabela_Cli INNER JOIN Tabela_Trans ON "
              "Tabela_Cli.Transportadora = Tabela_Trans.Codigo WHERE Tabela_Cli.Codigo = ?"),
          {cliente.variant()});
    }
  });
  return rs;
}

void InvoiceLoader::leDestinatario(const Recordset& rs) {
  Invoice& n = nota_;
  le(rs, "unDest", n.unDest);
  le(rs, "NomeDest", n.NomeDest);
  instrucao([&] { n.IEDest = digitos(rs, "IEDest"); });
  le(rs, "EmailDest", n.EmailDest);
  instrucao([&] { n.CPFDest = digitos(rs, "CPFDest"); });
  instrucao(
      [&] { n.CNPJDest = cnpjCharactersOnly(rs.field(QStringLiteral("CNPJDest")).textOrEmpty()); });
  // A CPF typed into the CNPJ column.
  if (n.CNPJDest.size() == 11 && vazio(n.CPFDest)) {
    n.CPFDest = n.CNPJDest;
    n.CNPJDest.clear();
  }
  le(rs, "IBGEDest", n.IBGEDest);
  le(rs, "EnderecoDest", n.EnderecoDest);
  le(rs, "NumeroDest", n.NumeroDest);
  le(rs, "ComplementoDest", n.ComplementoDest);
  le(rs, "BairroDest", n.BairroDest);
  le(rs, "CidadeDest", n.CidadeDest);
  le(rs, "UFDest", n.UFDest);
  completaIeRs(n.IEDest, n.UFDest);
  le(rs, "CepDest", n.CepDest);
  le(rs, "PaisDest", n.PaisDest);
  le(rs, "FoneDest", n.FoneDest);
  le(rs, "Endereco_Logradouro_Ent", n.Endereco_Logradouro_Ent);
  le(rs, "Endereco_Numero_Ent", n.Endereco_Numero_Ent);
  le(rs, "Endereco_Complemento_Ent", n.Endereco_Complemento_Ent);
  le(rs, "Bairro_ent", n.Bairro_ent);
  le(rs, "Cidade_ent", n.Cidade_ent);
  le(rs, "Uf_ent", n.Uf_ent);
  le(rs, "Codigo_Cidade_Ent", n.Codigo_Cidade_Ent);
}

void InvoiceLoader::leTransportadora(const Recordset& rs) {
  Invoice& n = nota_;
  le(rs, "Codigo", n.CodigoTransp);
  le(rs, "Nome", n.NomeTransp);
  instrucao([&] { n.IETransp = digitos(rs, "IE"); });
  le(rs, "Endereco_Logradouro", n.EnderecoTransp);
  le(rs, "Endereco_Numero", n.NumeroTrans);
  le(rs, "Endereco_Complemento", n.ComplementoTransp);
  instrucao(
      [&] { n.CNPJTransp = cnpjCharactersOnly(rs.field(QStringLiteral("CNPJ")).textOrEmpty()); });
  le(rs, "Cidade", n.CidadeTransp);
  le(rs, "UF", n.UFTransp);
  completaIeRs(n.IETransp, n.UFTransp);
}

// ---- Items

void InvoiceLoader::carregaItens() {
  Recordset rs = db_.openRecordset(
      QStringLiteral(
          "SELECT Tabela_Nota2.*, Tabela_Pro.Tipo_do_Produto, Tabela_Pro.Descricao, "
          "Tabela_Pro.Descricao_reduzida, Tabela_Pro.NCM, Tabela_Pro.Localizacao, "
          "Tabela_Pro.Classe_fiscal, Tabela_Pro.Calculo_PIS, Tabela_Pro.Calculo_Cofins,  "
          "Tabela_Pro.Calculo_IPI, Tabela_Pro.Unidade, "
          "Tabela_Pro.Grade, Tabela_Pro.Serie, Tabela_Pro.Pede_Serie, Tabela_Pro.Tapetes, "
          "Tabela_Cor.Nome AS DescricaoCor, Tabela_Fun.Nome as NomeFun "
          "FROM ((Tabela_Nota2 LEFT JOIN Tabela_Pro ON Tabela_Nota2.Codigo = Tabela_Pro.Codigo) "
          "LEFT JOIN Tabela_Cor ON Tabela_Nota2.Cor = Tabela_Cor.Codigo) LEFT JOIN Tabela_Fun ON "
          "Tabela_Nota2.Funcionario = Tabela_fun.Codigo Where link = ? "
          "and Tabela_Nota2.Situacao = 0 and Tabela_Nota2.Tipo <> 35 Order by ") +
          ordenacao_,
      {link_});
  nota_.setItens(InvoiceItems());
  for (; !rs.eof(); rs.moveNext()) {
    InvoiceItem item;
    leItem(rs, item);
    decideGrade(rs, item);
    nota_.itens().Add(std::move(item), 0);
  }
  rs.close();
}

void InvoiceLoader::leItem(const Recordset& rs, InvoiceItem& item) {
  Invoice& n = nota_;
  le(rs, "Link", item.Link);
  le(rs, "Tipo", item.Tipo);
  le(rs, "Numero", item.Numero);
  le(rs, "Dia", item.Dia);
  le(rs, "Codigo", item.Codigo);
  le(rs, "Quantidade", item.Quantidade);
  if (item.Quantidade == 0) item.Quantidade = 1;
  if (permiteDesconto_) le(rs, "Desconto", item.Desconto);
  instrucao([&] {
    item.Valor = rs.field(QStringLiteral("Valor")).toMoney();
    n.Valor_Mercadorias += item.Valor;
  });
  item.Valor_Unitario_Liquido = Money::fromDouble(item.Valor.toDouble() / item.Quantidade);
  item.Valor_Bruto = item.Valor + item.Desconto;
  item.Valor_Unitario_Bruto = Money::fromDouble(item.Valor_Bruto.toDouble() / item.Quantidade);
  le(rs, "Rateio_frete", item.Rateio_frete);
  le(rs, "Rateio_despacess", item.Rateio_despacess);
  le(rs, "Extensao", item.Extensao);
  le(rs, "Num_maquina", item.Num_maquina);
  le(rs, "Qt_Retornada", item.Qt_Retornada);
  le(rs, "Rateio_seguro", item.Rateio_seguro);
  le(rs, "Situacao", item.Situacao);
  le(rs, "Valor_Compra", item.Valor_Compra);
  le(rs, "Fator_conversao", item.Fator_conversao);
  le(rs, "Cor", item.Cor);
  le(rs, "Tamanho", item.Tamanho);
  le(rs, "Unidade_Negocio", item.Unidade_Negocio);
  le(rs, "Qt_consignada", item.Qt_consignada);
  le(rs, "Numero_serie", item.Numero_serie);
  le(rs, "Valor_Comissao", item.Valor_Comissao);
  le(rs, "Rateio_Retencao", item.Rateio_Retencao);
  le(rs, "Item", item.Item);
  le(rs, "Cfop", item.Cfop);
  if (!n.CFOPs.contains(item.Cfop)) n.CFOPs += QStringLiteral(", ") + item.Cfop;
  le(rs, "Funcionario", item.Funcionario);
  le(rs, "NomeFun", item.NomeFuncionario);
  le(rs, "Valor_ICM", item.Valor_ICM);
  le(rs, "Base_ICM", item.Base_ICM);
  le(rs, "Aliquota_ICM", item.Aliquota_ICM);
  le(rs, "Situacao_Tributaria_ICM", item.Situacao_Tributaria_ICM);
  le(rs, "Valor_ICM_ST", item.Valor_ICM_ST);
  le(rs, "Base_ICM_ST", item.Base_ICM_ST);
  le(rs, "Aliquota_ICM_ST", item.Aliquota_ICM_ST);
  le(rs, "Custo_sem_ICM", item.Custo_sem_ICM);
  le(rs, "Valor_IPI", item.Valor_IPI);
  le(rs, "Base_IPI", item.Base_IPI);
  le(rs, "Aliquota_IPI", item.Aliquota_IPI);
  le(rs, "Situacao_Tributaria_IPI", item.Situacao_Tributaria_IPI);
  le(rs, "Valor_PIS", item.Valor_PIS);
  le(rs, "Base_PIS", item.Base_PIS);
  le(rs, "Aliquota_PIS", item.Aliquota_PIS);
  le(rs, "Situacao_Tributaria_PIS", item.Situacao_Tributaria_PIS);
  le(rs, "Valor_Cofins", item.Valor_Cofins);
  le(rs, "Base_Cofins", item.Base_Cofins);
  le(rs, "Aliquota_Cofins", item.Aliquota_Cofins);
  le(rs, "Situacao_Tributaria_Cofins", item.Situacao_Tributaria_Cofins);
  le(rs, "Valor_ISS", item.Valor_ISS);
  le(rs, "Base_ISS", item.Base_ISS);
  le(rs, "Aliquota_ISS", item.Aliquota_ISS);
  le(rs, "Lista_Servico", item.Lista_Servico);
  le(rs, "Procedencia", item.Procedencia);
  le(rs, "Tipo_do_Produto", item.Tipo_do_Produto);
  le(rs, "Descricao", item.Descricao);
  le(rs, "Descricao_reduzida", item.Descricao_reduzida);
  instrucao([&] { item.NCM = ncmLimpo(rs.field(QStringLiteral("NCM")).textOrEmpty()); });
  le(rs, "Localizacao", item.Localizacao);
  le(rs, "Classe_fiscal", item.Classe_fiscal);
  le(rs, "Calculo_PIS", item.Calculo_PIS);
  le(rs, "Calculo_Cofins", item.Calculo_Cofins);
  le(rs, "Calculo_IPI", item.Calculo_IPI);
  le(rs, "Unidade", item.Unidade);
  le(rs, "grade", item.UsaGrade);
  le(rs, "Serie", item.UsaSerie);
  le(rs, "pede_serie", item.PedeSerie);
  le(rs, "TAPETES", item.UsaTapete);
  ++n.Quantidade_itens;
  if (item.Tipo_do_Produto == 1)
    ++n.Quantidade_Servicos;
  else
    ++n.Quantidade_Produtos;
}

// Once one item carried its own colour/size or serial, every later item also gets a
// breakdown line from its own row, and the separate breakdown rows are not read.
void InvoiceLoader::decideGrade(const Recordset& rs, InvoiceItem& item) {
  if (carregaGradePropria(item)) gradesSeparadas_ = false;
  if (gradesSeparadas_) return;
  nota_.Tem_Itens_Grade = true;
  SizeColourLine grade;
  grade.Codigo = item.Codigo;
  grade.Item = item.Item;
  grade.Cor = item.Cor;
  grade.Tamanho = item.Tamanho;
  grade.Extensao = item.Extensao;
  grade.Numero_serie = item.Numero_serie;
  grade.Quantidade = item.Quantidade;
  grade.DescricaoCor = rs.field(QStringLiteral("DescricaoCor")).textOrEmpty();
  item.Grades.Add(std::move(grade), 0);
}

void InvoiceLoader::carregaGradesSeparadas() {
  Recordset rs = db_.openRecordset(
      QStringLiteral(
          "SELECT Tabela_Nota2.Codigo, Tabela_Nota2.Item, Tabela_Nota2.Cor, Tabela_Cor.Nome AS "
          "DescricaoCor, Tabela_Nota2.Quantidade, Tabela_Nota2.Tamanho, Tabela_Nota2.Extensao, "
          "Tabela_Nota2.Numero_serie FROM Tabela_Nota2 LEFT JOIN Tabela_Cor ON Tabela_Nota2.Cor = "
          "Tabela_Cor.Codigo Where link = ? and Tabela_Nota2.Situacao = 0 and Tabela_Nota2.Tipo = "
          "35 "
          "Order by Item"),
      {link_});
  for (; !rs.eof(); rs.moveNext()) {
    InvoiceItem* item = nota_.itens().findProduct(rs.field(QStringLiteral("Codigo")).textOrEmpty());
    if (item == nullptr) continue;
    nota_.Tem_Itens_Grade = true;
    SizeColourLine grade;
    le(rs, "Codigo", grade.Codigo);
    le(rs, "Item", grade.Item);
    le(rs, "Cor", grade.Cor);
    le(rs, "DescricaoCor", grade.DescricaoCor);
    le(rs, "Tamanho", grade.Tamanho);
    le(rs, "Extensao", grade.Extensao);
    le(rs, "Numero_serie", grade.Numero_serie);
    le(rs, "Quantidade", grade.Quantidade);
    item->Grades.Add(std::move(grade), 0);
  }
  rs.close();
}

void InvoiceLoader::carregaNotasJuntadas() {
  nota_.PDO_Origem.clear();
  Recordset rs = db_.openRecordset(
      QStringLiteral(
          " SELECT Tabela_Nota1_1.Numero FROM   (Tabela_Juntar_Notas INNER JOIN Tabela_Nota1 ON "
          "Tabela_Juntar_Notas.Link = Tabela_Nota1.Link) INNER JOIN Tabela_Nota1 AS "
          "Tabela_Nota1_1 ON Tabela_Juntar_Notas.Link_Origem = Tabela_Nota1_1.Link  where "
          "Tabela_Nota1.link = ? order by Tabela_Nota1_1.Numero "),
      {link_});
  for (; !rs.eof(); rs.moveNext()) {
    if (!nota_.PDO_Origem.isEmpty()) nota_.PDO_Origem += QStringLiteral(", ");
    nota_.PDO_Origem += rs.field(QStringLiteral("Numero")).textOrEmpty();
  }
  rs.close();
}

void InvoiceLoader::carregaDuplicatas() {
  Recordset rs = db_.openRecordset(
      QStringLiteral(" Select * from  Tabela_Fluxo where link = ? order by vencimento "), {link_});
  if (rs.eof()) {
    rs.close();
    return;
  }
  nota_.setDuplicatas(Installments());
  for (; !rs.eof(); rs.moveNext()) {
    Installment duplicata;
    le(rs, "Prazo", duplicata.Prazo);
    le(rs, "Dinheiro", duplicata.Dinheiro);
    le(rs, "Cheque", duplicata.Cheque);
    le(rs, "ticket", duplicata.ticket);
    le(rs, "vale", duplicata.vale);
    le(rs, "Duplicata", duplicata.Duplicata);
    le(rs, "Vencimento", duplicata.Vencimento);
    nota_.Duplicatas().Add(std::move(duplicata), 0);
  }
  rs.close();
}

}  // namespace

bool Invoice::load(Database& erp, int32_t vLink, bool bTodasTransportadora,
                   const QString& Ordenacao) {
  InvoiceLoader loader(erp, *this, vLink, bTodasTransportadora, Ordenacao);
  return loader.carrega();
}

bool erpDatabaseFound(const QString& sPathNameDB) {
  if (isServerUri(sPathNameDB) || fileExists(sPathNameDB)) return true;
  showMessage(MessageIcon::Information,
              QStringLiteral("O Banco de Dados não foi localizado :") + sPathNameDB);
  return false;
}

bool Invoice::load(const QString& sPathNameDB, int32_t vLink, bool bTodasTransportadora,
                   const QString& Ordenacao) {
  if (!erpDatabaseFound(sPathNameDB)) return false;
  Database erp;
  // Only reads: opened read-only so that nothing can change the database.
  const bool opened = guarded(routine::kLoadInvoice, [&] {
    erp.open(sPathNameDB, OpenOptions{.readOnly = true, .connect = erpConnectString()});
  });
  return opened && load(erp, vLink, bTodasTransportadora, Ordenacao);
}

}  // namespace danfe
