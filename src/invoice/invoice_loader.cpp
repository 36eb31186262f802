#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/message_box.h"
#include "invoice/database.h"
#include "invoice/invoice.h"
#include "invoice/permissions.h"
#include "invoice/text_filters.h"

#include <initializer_list>
#include <utility>
#include <variant>

namespace danfe {
namespace {

constexpr int32_t kDiscountPermission = 9105;
constexpr int32_t kOwnBusinessUnitKind = 20;
constexpr int kNcmLength = 8;
constexpr int kPlateLength = 8;
constexpr int kRsRegistrationLength = 10;

// One statement of the load: a Null column (94) or a missing object (91) cancels only this
// statement and the load goes on; anything else ends the load.
template <class Body>
void statement(Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const Failure& failure) {
    if (failure.number() != errnum::kInvalidNull && failure.number() != errnum::kObjectNotSet)
      throw;
  }
}

// Where a column's value goes; nothing for a column the ERP's row has and nothing here keeps,
// which is still asked for, so that a database without it is refused as it always was.
using Slot = std::variant<std::monostate, int32_t*, int16_t*, QString*, Money*, bool*, double*>;
using TextFilter = QString (*)(const QString&);

struct Column {
  const char* name;
  Slot slot = {};
  TextFilter filter = nullptr;  // applied to a text column's value
};

void store(const Value&, std::monostate, TextFilter) {}
void store(const Value& v, int32_t* field, TextFilter) { *field = v.toInt32(); }
void store(const Value& v, int16_t* field, TextFilter) { *field = v.toInt16(); }
void store(const Value& v, Money* field, TextFilter) { *field = v.toMoney(); }
void store(const Value& v, bool* field, TextFilter) { *field = v.toBool(); }
void store(const Value& v, double* field, TextFilter) { *field = v.toDouble(); }
void store(const Value& v, QString* field, TextFilter filter) {
  *field = filter ? filter(v.toText()) : v.toText();
}

// A Null column leaves the field as it is, which is what absorbing its failure 94 would do,
// without the cost of raising it for every empty column of every line.
void readColumns(const Recordset& rs, std::initializer_list<Column> columns) {
  for (const Column& column : columns) {
    statement([&] {
      const Value value = rs.field(QLatin1String(column.name));
      if (value.isNull()) return;
      std::visit([&](auto field) { store(value, field, column.filter); }, column.slot);
    });
  }
}

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

// RS registrations have ten digits; the ERP stores them without the leading zeros.
void completeRsRegistration(QString& registration, const QString& state) {
  if (state.trimmed().toUpper() == QLatin1String("RS") && registration.size() > 1 &&
      registration.size() < kRsRegistrationLength)
    registration = registration.rightJustified(kRsRegistrationLength, QLatin1Char('0'));
}

QString cleanNcm(const QString& ncm) {
  const QString digits = digitsOnly(ncm);
  if (digits.size() > kNcmLength) return digits.left(kNcmLength);
  if (!digits.isEmpty()) return digits.rightJustified(kNcmLength, QLatin1Char('0'));
  return digits;
}

QString cleanPlate(const QString& plate) {
  return digitsAndLettersOnly(plate).toUpper().left(kPlateLength);
}

// Whether an item row carries its own colour/size, carpet measures or serial number.
bool hasOwnBreakdown(const InvoiceItem& item, const SizeColourLine& own) {
  return (item.usesSizeColour && !blank(own.colour) && !blank(own.size)) ||
         (item.isCarpet && !blank(own.colour) && !blank(own.size) && !blank(own.extent)) ||
         ((item.usesSerialNumbers || item.asksSerialNumbers) && !blank(item.serialNumber));
}

class InvoiceLoader {
 public:
  InvoiceLoader(Database& db, Invoice& invoice, int32_t link, bool allCarriers, QString itemOrder)
      : invoice_(invoice), link_(link), allCarriers_(allCarriers), itemOrder_(std::move(itemOrder)),
        db_(db) {}

  bool load();

 private:
  void loadHeader();
  void readHeader(const Recordset& rs);
  Recordset openRecipient(const Recordset& header);
  Recordset openCarrier(const Recordset& header);
  void readRecipient(const Recordset& rs);
  void readCarrier(const Recordset& rs);
  void loadItems();
  void readItem(const Recordset& rs, InvoiceItem& item, SizeColourLine& own);
  void keepOwnBreakdown(const Recordset& rs, InvoiceItem& item, SizeColourLine own);
  void loadSeparateBreakdowns();
  void loadJoinedInvoices();
  void loadInstallments();

  Invoice& invoice_;
  int32_t link_;
  bool allCarriers_;
  QString itemOrder_;
  Database& db_;
  bool permitsDiscount_ = false;
  bool separateBreakdowns_ = true;  // no item carried its own breakdown yet
};

bool InvoiceLoader::load() {
  return guarded(routine::kLoadInvoice, [&] {
    statement([&] { permitsDiscount_ = hasPermission(db_, kDiscountPermission, 0, false, true); });
    loadHeader();
    loadItems();
    if (separateBreakdowns_) loadSeparateBreakdowns();
    loadJoinedInvoices();
    if (invoice_.soldOnCredit()) loadInstallments();
  });
}

void InvoiceLoader::loadHeader() {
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
  invoice_.found = true;
  readHeader(rs);
  Recordset recipient = openRecipient(rs);
  statement([&] {
    if (!recipient.eof()) readRecipient(recipient);
  });
  recipient.close();
  Recordset carrier = openCarrier(rs);
  if (carrier.isOpen()) {
    if (!carrier.eof()) readCarrier(carrier);
    carrier.close();
  }
  rs.close();
}

void InvoiceLoader::readHeader(const Recordset& rs) {
  Invoice& n = invoice_;
  readColumns(rs, {{"Tipo", &n.saleKind},
                   {"Numero", &n.number},
                   {"Dia", &n.issueDate},
                   {"Funcionario"},
                   {"Fornecedor"},
                   {"Cliente"}});
  if (permitsDiscount_) readColumns(rs, {{"Desconto", &n.totals.discount}});
  readColumns(rs, {{"Valor", &n.totals.invoiceTotal},
                   {"Frete", &n.totals.freight},
                   {"Formapgto"},
                   {"Flag"},
                   {"Valor_IPI", &n.totals.ipi},
                   {"DespAcess", &n.totals.otherExpenses},
                   {"Valor_ICM", &n.totals.icms},
                   {"Data_NF_Compra"},
                   {"Link"},
                   {"Num_maquina"},
                   {"Consignada"},
                   {"Seguro", &n.totals.insurance},
                   {"Serie", &n.series},
                   {"Situacao"},
                   {"Base_ICM_ST", &n.totals.icmsStBase},
                   {"Valor_ICM_ST", &n.totals.icmsSt},
                   {"Unidade_Negocio"},
                   {"Data_Inclusao"},
                   {"Base_ICM", &n.totals.icmsBase},
                   {"Tipo_Nota"},
                   {"Cfop", &n.cfops},
                   {"QuantidadeVolumes", &n.volumes.quantity},
                   {"EspecieVolumes", &n.volumes.kind},
                   {"PesoBrutoVolumes", &n.volumes.grossWeight},
                   {"PesoLiquidoVolumes", &n.volumes.netWeight},
                   {"Transportadora"},
                   {"Retencao"},
                   {"Valor_PIS"},
                   {"Valor_Cofins"},
                   {"IR"},
                   {"ContribuicaoSocial"},
                   {"FreteDestinatario", &n.freightByRecipient},
                   {"DadosAdicionais", &n.additionalData},
                   {"Data_Entrega"},
                   {"PDOFechado"},
                   {"Atacado"},
                   {"CliAutorizado"},
                   {"Abatimento"},
                   {"Tipo_Impressao", &n.printType},
                   {"Numero_ECF"},
                   {"Valor_ISS", &n.totals.issqn},
                   {"Base_ISS", &n.totals.issqnBase},
                   {"Base_PIS"},
                   {"Base_Cofins"},
                   {"Valor_a_vista"},
                   {"Valor_a_prazo"},
                   {"ChaveNFe", &n.accessKey},
                   {"NaoMovimentouEstoque"},
                   {"StatusPDO"},
                   {"CUPOM"},
                   {"ProtocoloNFe", &n.authorizationProtocol},
                   {"MarcaVolumes", &n.volumes.marks},
                   {"NumeracaoVolumes", &n.volumes.numbering},
                   {"PlacaVeiculo", &n.carrier.vehiclePlate, cleanPlate},
                   {"UFVeiculo", &n.carrier.vehicleState},
                   {"CodigoANTT", &n.carrier.anttCode},
                   {"FuncionarioTxNfe"},
                   {"DataTxNfe"},
                   {"StatusNFe"},
                   {"ErroNFe"},
                   {"Natureza", &n.operationNature},
                   {"Entrada", &n.isEntry},
                   {"Descricao", &n.invoiceTypeDescription}});
}

// ---- Recipient and carrier

Recordset InvoiceLoader::openRecipient(const Recordset& header) {
  Recordset rs;
  guarded(routine::kLoadRecipient, [&] {
    const Value kind = header.field(QStringLiteral("Tipo"));
    const Value customer = header.field(QStringLiteral("Cliente"));
    const Value supplier = header.field(QStringLiteral("Fornecedor"));
    const bool ownUnit = !kind.isNull() && kind.toInt32() == kOwnBusinessUnitKind;
    QString sql;
    QVariant key;
    if (!customer.isNull() && !kind.isNull() && !ownUnit) {
      sql = QStringLiteral(
          " SELECT null as unDest, Nome AS NomeDest, Ie AS IEDest, Email AS EmailDest, "
          "CNPJ AS CNPJDest, Cic AS CPFDest, Codigo_Cidade AS IBGEDest, "
          "Endereco_Logradouro AS EnderecoDest, Endereco_Numero AS NumeroDest, "
          "Endereco_Complemento AS ComplementoDest, Bairro AS BairroDest, Cidade AS "
          "CidadeDest, Uf AS UFDest, Cep AS CepDest, Pais AS PaisDest, Telefone AS FoneDest, "
          "Endereco_Logradouro_Ent, Endereco_Numero_Ent, Endereco_Complemento_Ent, "
          "Bairro_ent, Cidade_ent, Uf_ent, Codigo_Cidade_Ent  From Tabela_Cli  WHERE Codigo = ?");
      key = customer.variant();
    } else if (!customer.isNull() && ownUnit) {
      sql = QStringLiteral(
          " SELECT Codigo as unDest, Razao_social AS NomeDest, IE AS IEDest, email as "
          "EmailDest, CNPJ AS CNPJDest, Null AS CPFDest, Codigo_Cidade AS IBGEDest, "
          "Endereco_Logradouro AS EnderecoDest, Endereco_Numero AS NumeroDest, "
          "Endereco_Complemento AS ComplementoDest, Bairro AS BairroDest, Cidade AS "
          "CidadeDest, UF AS UFDest, CEP AS CepDest, 'Brasil' AS PaisDest, Telefones AS "
          "FoneDest, Null AS Endereco_Logradouro_Ent, Null AS Endereco_Numero_Ent, null as "
          "Endereco_Complemento_Ent, null as Bairro_ent, Null as Cidade_ent, null as Uf_ent, "
          "null As Codigo_Cidade_Ent  From Tabela_Unidade_Negocio WHERE Codigo = ?");
      key = customer.variant();
    } else if (!supplier.isNull()) {
      sql = QStringLiteral(
          " SELECT null as unDest, Nome AS NomeDest, Ie AS IEDest, Email AS EmailDest, "
          "CNPJ AS CNPJDest, Null AS CPFDest, Codigo_Cidade AS IBGEDest, "
          "Endereco_Logradouro AS EnderecoDest, Endereco_Numero AS NumeroDest, "
          "Endereco_Complemento AS ComplementoDest, Bairro AS BairroDest, Cidade AS "
          "CidadeDest, Uf AS UFDest, Cep AS CepDest, Pais AS PaisDest, Telefone AS FoneDest, "
          "Null AS Endereco_Logradouro_Ent, Null AS Endereco_Numero_Ent, null as "
          "Endereco_Complemento_Ent, null as Bairro_ent,Null as Cidade_ent, null as Uf_ent, "
          "null As Codigo_Cidade_Ent  From Tabela_For  Where Codigo = ?");
      key = supplier.variant();
    } else {
      showMessage(MessageIcon::Information,
                  QStringLiteral("Erro, não foi localizado o Destinatario da Nota Fiscal n°:") +
                      header.field(QStringLiteral("Numero")).textOrEmpty());
      return;
    }
    rs = db_.openRecordset(sql, {key});
  });
  return rs;
}

Recordset InvoiceLoader::openCarrier(const Recordset& header) {
  Recordset rs;
  guarded(routine::kLoadCarrier, [&] {
    const Value code = header.field(QStringLiteral("Transportadora"));
    const Value customer = header.field(QStringLiteral("Cliente"));
    const Value kind = header.field(QStringLiteral("Tipo"));
    if (!code.isNull()) {
      rs = db_.openRecordset(QStringLiteral(" SELECT *  From Tabela_Trans  WHERE Codigo = ?"),
                             {code.variant()});
    } else if (allCarriers_ && !customer.isNull() && !kind.isNull() &&
               kind.toInt32() != kOwnBusinessUnitKind) {
      rs = db_.openRecordset(
          QStringLiteral(
              " SELECT Tabela_Trans.*  FROM Tabela_Cli INNER JOIN Tabela_Trans ON "
              "Tabela_Cli.Transportadora = Tabela_Trans.Codigo WHERE Tabela_Cli.Codigo = ?"),
          {customer.variant()});
    }
  });
  return rs;
}

void InvoiceLoader::readRecipient(const Recordset& rs) {
  Invoice::Recipient& r = invoice_.recipient;
  readColumns(rs, {{"NomeDest", &r.name},
                   {"IEDest", &r.stateRegistration, digitsOnly},
                   {"CPFDest", &r.cpf, digitsOnly},
                   {"CNPJDest", &r.cnpj, cnpjCharactersOnly},
                   {"IBGEDest", &r.municipalityCode},
                   {"EnderecoDest", &r.street},
                   {"NumeroDest", &r.number},
                   {"ComplementoDest", &r.complement},
                   {"BairroDest", &r.district},
                   {"CidadeDest", &r.municipality},
                   {"UFDest", &r.state},
                   {"CepDest", &r.postalCode},
                   {"FoneDest", &r.phone}});
  // A CPF typed into the CNPJ column.
  if (r.cnpj.size() == 11 && blank(r.cpf)) {
    r.cpf = r.cnpj;
    r.cnpj.clear();
  }
  completeRsRegistration(r.stateRegistration, r.state);
}

void InvoiceLoader::readCarrier(const Recordset& rs) {
  Invoice::Carrier& c = invoice_.carrier;
  readColumns(rs, {{"Codigo", &c.code},
                   {"Nome", &c.name},
                   {"IE", &c.stateRegistration, digitsOnly},
                   {"Endereco_Logradouro", &c.street},
                   {"Endereco_Numero", &c.number},
                   {"Endereco_Complemento", &c.complement},
                   {"CNPJ", &c.document, cnpjCharactersOnly},
                   {"Cidade", &c.municipality},
                   {"UF", &c.state}});
  completeRsRegistration(c.stateRegistration, c.state);
}

// ---- Items

void InvoiceLoader::loadItems() {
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
          itemOrder_,
      {link_});
  for (; !rs.eof(); rs.moveNext()) {
    InvoiceItem item;
    SizeColourLine own;
    readItem(rs, item, own);
    keepOwnBreakdown(rs, item, std::move(own));
    invoice_.items.append(std::move(item));
  }
  rs.close();
}

// `own` takes the row's own colour, size and carpet extent, which only its breakdown keeps.
void InvoiceLoader::readItem(const Recordset& rs, InvoiceItem& item, SizeColourLine& own) {
  Invoice& n = invoice_;
  readColumns(rs, {{"Link"},
                   {"Tipo"},
                   {"Numero"},
                   {"Dia"},
                   {"Codigo", &item.code},
                   {"Quantidade", &item.quantity}});
  if (item.quantity == 0) item.quantity = 1;
  if (permitsDiscount_) readColumns(rs, {{"Desconto", &item.discount}});
  readColumns(rs, {{"Valor", &item.netValue}});
  item.grossValue = item.netValue + item.discount;
  item.grossUnitValue = Money::fromDouble(item.grossValue.toDouble() / item.quantity);
  readColumns(rs, {{"Rateio_frete"},
                   {"Rateio_despacess"},
                   {"Extensao", &own.extent},
                   {"Num_maquina"},
                   {"Qt_Retornada"},
                   {"Rateio_seguro"},
                   {"Situacao"},
                   {"Valor_Compra"},
                   {"Fator_conversao"},
                   {"Cor", &own.colour},
                   {"Tamanho", &own.size},
                   {"Unidade_Negocio"},
                   {"Qt_consignada"},
                   {"Numero_serie", &item.serialNumber},
                   {"Valor_Comissao"},
                   {"Rateio_Retencao"},
                   {"Item", &item.lineNumber},
                   {"Cfop", &item.cfop},
                   {"Funcionario"},
                   {"Valor_ICM", &item.icms},
                   {"Base_ICM", &item.icmsBase},
                   {"Aliquota_ICM", &item.icmsRate},
                   {"Situacao_Tributaria_ICM", &item.icmsTaxSituation},
                   {"Valor_ICM_ST"},
                   {"Base_ICM_ST"},
                   {"Aliquota_ICM_ST"},
                   {"Custo_sem_ICM"},
                   {"Valor_IPI", &item.ipi},
                   {"Base_IPI"},
                   {"Aliquota_IPI", &item.ipiRate},
                   {"Situacao_Tributaria_IPI"},
                   {"Valor_PIS"},
                   {"Base_PIS"},
                   {"Aliquota_PIS"},
                   {"Situacao_Tributaria_PIS"},
                   {"Valor_Cofins"},
                   {"Base_Cofins"},
                   {"Aliquota_Cofins"},
                   {"Situacao_Tributaria_Cofins"},
                   {"Valor_ISS", &item.issqn},
                   {"Base_ISS", &item.issqnBase},
                   {"Aliquota_ISS"},
                   {"Lista_Servico"},
                   {"Procedencia", &item.origin},
                   {"Tipo_do_Produto", &item.productType},
                   {"Descricao", &item.description},
                   {"NCM", &item.ncm, cleanNcm},
                   {"Unidade", &item.unit},
                   {"grade", &item.usesSizeColour},
                   {"Serie", &item.usesSerialNumbers},
                   {"pede_serie", &item.asksSerialNumbers},
                   {"TAPETES", &item.isCarpet}});
  if (!n.cfops.contains(item.cfop)) n.cfops += QStringLiteral(", ") + item.cfop;
  ++n.itemCount;
  if (item.productType == 1) ++n.serviceCount;
}

// Once one item carried its own colour/size or serial, every later item also gets a
// breakdown line from its own row, and the separate breakdown rows are not read.
void InvoiceLoader::keepOwnBreakdown(const Recordset& rs, InvoiceItem& item, SizeColourLine own) {
  if (hasOwnBreakdown(item, own)) separateBreakdowns_ = false;
  if (separateBreakdowns_) return;
  own.serialNumber = item.serialNumber;
  own.quantity = item.quantity;
  own.colourName = rs.field(QStringLiteral("DescricaoCor")).textOrEmpty();
  item.sizeColourLines.append(std::move(own));
}

void InvoiceLoader::loadSeparateBreakdowns() {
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
    InvoiceItem* item =
        findItemByCode(invoice_.items, rs.field(QStringLiteral("Codigo")).textOrEmpty());
    if (item == nullptr) continue;
    SizeColourLine line;
    readColumns(rs, {{"Cor", &line.colour},
                     {"DescricaoCor", &line.colourName},
                     {"Tamanho", &line.size},
                     {"Extensao", &line.extent},
                     {"Numero_serie", &line.serialNumber},
                     {"Quantidade", &line.quantity}});
    item->sizeColourLines.append(std::move(line));
  }
  rs.close();
}

void InvoiceLoader::loadJoinedInvoices() {
  Recordset rs = db_.openRecordset(
      QStringLiteral(
          " SELECT Tabela_Nota1_1.Numero FROM   (Tabela_Juntar_Notas INNER JOIN Tabela_Nota1 ON "
          "Tabela_Juntar_Notas.Link = Tabela_Nota1.Link) INNER JOIN Tabela_Nota1 AS "
          "Tabela_Nota1_1 ON Tabela_Juntar_Notas.Link_Origem = Tabela_Nota1_1.Link  where "
          "Tabela_Nota1.link = ? order by Tabela_Nota1_1.Numero "),
      {link_});
  QStringList numbers;
  for (; !rs.eof(); rs.moveNext()) numbers << rs.field(QStringLiteral("Numero")).textOrEmpty();
  invoice_.joinedInvoiceNumbers = numbers.join(QStringLiteral(", "));
  rs.close();
}

void InvoiceLoader::loadInstallments() {
  Recordset rs = db_.openRecordset(
      QStringLiteral(" Select * from  Tabela_Fluxo where link = ? order by vencimento "), {link_});
  for (; !rs.eof(); rs.moveNext()) {
    Installment installment;
    readColumns(rs, {{"Prazo", &installment.onCredit},
                     {"Dinheiro", &installment.cash},
                     {"Cheque", &installment.cheque},
                     {"ticket", &installment.ticket},
                     {"vale", &installment.voucher},
                     {"Duplicata", &installment.number},
                     {"Vencimento", &installment.dueDate}});
    invoice_.installments.append(std::move(installment));
  }
  rs.close();
}

}  // namespace

bool Invoice::load(Database& erp, int32_t link, bool allCarriers, const QString& itemOrder) {
  InvoiceLoader loader(erp, *this, link, allCarriers, itemOrder);
  return loader.load();
}

bool erpDatabaseFound(const QString& databasePath) {
  if (isServerUri(databasePath) || fileExists(databasePath)) return true;
  showMessage(MessageIcon::Information,
              QStringLiteral("O Banco de Dados não foi localizado :") + databasePath);
  return false;
}

bool Invoice::load(const QString& databasePath, int32_t link, bool allCarriers,
                   const QString& itemOrder) {
  if (!erpDatabaseFound(databasePath)) return false;
  Database erp;
  // Only reads: opened read-only so that nothing can change the database.
  const bool opened = guarded(routine::kLoadInvoice, [&] {
    erp.open(databasePath, OpenOptions{.readOnly = true, .connect = erpConnectString()});
  });
  return opened && load(erp, link, allCarriers, itemOrder);
}

}  // namespace danfe
