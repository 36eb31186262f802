#include "demodata/erp_builder.h"

#include "diagnostics/failure.h"
#include "invoice/access_key.h"
#include "invoice/database.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>

// The schema files are compiled in; a static library has to register them itself.
static void registerSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace danfe {
namespace {

QString newConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("danfe-builder-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString schemaFile(ErpBuilder::Schema schema, Engine engine) {
  const QString name =
      schema == ErpBuilder::Schema::Erp ? QStringLiteral("erp") : QStringLiteral("ceps");
  return QStringLiteral(":/schema/") + name +
         (engine == Engine::Server ? QStringLiteral("-postgresql.sql") : QStringLiteral(".sql"));
}

QStringList schemaStatements(ErpBuilder::Schema schema, Engine engine) {
  registerSchemaResource();
  QFile file(schemaFile(schema, engine));
  if (!file.open(QIODevice::ReadOnly)) raiseFailure(errnum::kFileNotFound);
  QString text = QString::fromUtf8(file.readAll());
  text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
  QStringList statements;
  for (const QString& statement : text.split(QLatin1Char(';')))
    if (!statement.trimmed().isEmpty()) statements.append(statement.trimmed());
  return statements;
}

// The defaults with the overrides put over them, names compared without case.
ErpBuilder::Columns merged(ErpBuilder::Columns defaults, const ErpBuilder::Columns& overrides) {
  for (const auto& override : overrides) {
    auto same = std::find_if(defaults.begin(), defaults.end(), [&](const auto& column) {
      return column.first.compare(override.first, Qt::CaseInsensitive) == 0;
    });
    if (same != defaults.end())
      same->second = override.second;
    else
      defaults.append(override);
  }
  return defaults;
}

struct ProductRow {
  const char* description;
  const char* ncm;
  double unitPrice;
};

// A small catalogue, so that the demo invoices read like real ones.
const ProductRow kCatalogue[] = {
    {"CAMISETA MALHA PENTEADA GOLA CARECA", "6109.10.00", 39.90},
    {"CALCA JEANS MASCULINA TRADICIONAL", "6203.42.00", 129.90},
    {"TOALHA DE BANHO FELPUDA 70X140", "6302.60.00", 54.50},
    {"LENCOL CASAL 200 FIOS ALGODAO", "6302.31.00", 89.00},
    {"MEIA ESPORTIVA CANO MEDIO PAR", "6115.95.00", 12.75},
    {"BONE ABA CURVA BORDADO", "6505.00.90", 45.00},
    {"JAQUETA CORTA VENTO IMPERMEAVEL", "6201.40.00", 219.00},
    {"TECIDO TRICOLINE ESTAMPADO METRO", "5208.52.00", 24.30},
};

}  // namespace

ErpBuilder::ErpBuilder(const QString& path, Schema schema)
    : connectionName_(newConnectionName()), path_(path), engine_(engineOf(path)) {
  try {
    if (engine_ == Engine::Server)
      openServerDatabase();
    else
      openFile();
    begin();
    for (const QString& statement : schemaStatements(schema, engine_)) execute(statement);
    commit();
  } catch (const Failure&) {
    close();  // no destructor runs for a half-built builder
    throw;
  }
}

void ErpBuilder::openFile() {
  if (QFileInfo::exists(path_))
    raiseFailure(errnum::kFileAlreadyExists, QStringLiteral("O arquivo '%1' já existe").arg(path_));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.setDatabaseName(path_);
    if (!db.open()) raiseEngineFailure(db.lastError());
  }
  // A file being built has nothing to lose yet: no waiting for the disk.
  execute(QStringLiteral("PRAGMA synchronous = OFF"));
}

// A server database is filled only when empty, so that no shop's data is mixed with others.
void ErpBuilder::openServerDatabase() {
  openServer(connectionName_, path_, ServerSession{.password = erpPassword()});
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  if (!query.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                 "WHERE table_schema = current_schema()")))
    raiseEngineFailure(query.lastError(), engine_);
  if (query.next() && query.value(0).toInt() > 0)
    raiseFailure(
        errnum::kFileAlreadyExists,
        QStringLiteral("O banco de dados '%1' já tem tabelas; use um banco vazio").arg(path_));
}

ErpBuilder::~ErpBuilder() { close(); }

void ErpBuilder::close() {
  if (!QSqlDatabase::contains(connectionName_)) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(connectionName_);
}

void ErpBuilder::execute(const QString& sql, const QVariantList& parameters) {
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  // The server prepares only statements that read or change rows: the schema's goes as it is.
  if (parameters.isEmpty()) {
    if (!query.exec(sql)) raiseEngineFailure(query.lastError(), engine_);
    return;
  }
  if (!query.prepare(sql)) raiseEngineFailure(query.lastError(), engine_);
  for (const QVariant& parameter : parameters) query.addBindValue(storedValue(parameter));
  if (!query.exec()) raiseEngineFailure(query.lastError(), engine_);
}

void ErpBuilder::begin() {
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  if (!db.transaction()) raiseEngineFailure(db.lastError(), engine_);
}

void ErpBuilder::commit() {
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  if (!db.commit()) raiseEngineFailure(db.lastError(), engine_);
}

void ErpBuilder::insert(const QString& table, const Columns& columns) {
  QStringList names;
  QVariantList values;
  for (const auto& [name, value] : columns) {
    names.append(name);
    values.append(value);
  }
  execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, names.join(QStringLiteral(", ")),
                   QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
          values);
}

void ErpBuilder::addStandardRows() {
  addEmitter();
  insert("Tabela_Fun", {{"Codigo", 1}, {"Nome", "JOÃO CARLOS VENDEDOR"}});
  insert("Tabela_Pgto", {{"Codigo", 1}, {"Descricao", "À VISTA"}});
  insert("Tabela_Pgto", {{"Codigo", 2}, {"Descricao", "30/60/90 DIAS"}});
  insert(
      "Tabela_Notas",
      {{"Codigo", 1}, {"Descricao", "VENDA"}, {"Natureza", "VENDA DE MERCADORIA"}, {"Entrada", 0}});
  insert("Tabela_Notas", {{"Codigo", 2},
                          {"Descricao", "PRESTAÇÃO DE SERVIÇO"},
                          {"Natureza", "PRESTAÇÃO DE SERVIÇOS"},
                          {"Entrada", 0}});
  insert("Tabela_Notas", {{"Codigo", 3},
                          {"Descricao", "TRANSFERÊNCIA"},
                          {"Natureza", "TRANSFERÊNCIA ENTRE FILIAIS"},
                          {"Entrada", 0}});
  insert("Tabela_Notas", {{"Codigo", 4},
                          {"Descricao", "DEVOLUÇÃO DE VENDA"},
                          {"Natureza", "DEVOLUÇÃO DE VENDA"},
                          {"Entrada", 1}});
  insert("Tabela_Cor", {{"Codigo", "01"}, {"Nome", "AZUL MARINHO"}});
  insert("Tabela_Cor", {{"Codigo", "02"}, {"Nome", "VERMELHO"}});
  insert("Tabela_Cor", {{"Codigo", "03"}, {"Nome", "PRETO"}});
  insert("Tabela_Cor", {{"Codigo", "04"}, {"Nome", "BRANCO"}});
  insert("Tabela_Habilita", {{"Codigo", 9105}, {"Funcionario", 0}, {"Habilitado", 1}});
  addCarrier(1);
  addCarrier(2, {{"Nome", "EXPRESSO LITORAL CARGAS LTDA"},
                 {"IE", "114.814.878.119"},
                 {"CNPJ", "60.701.190/0001-04"},
                 {"Endereco_Logradouro", "ROD. ANCHIETA"},
                 {"Endereco_Numero", "KM 14"},
                 {"Endereco_Complemento", QVariant()},
                 {"Cidade", "SÃO BERNARDO DO CAMPO"},
                 {"UF", "SP"}});
  addCustomer(1);
  addSupplier(1);
  addUnit(2);
}

void ErpBuilder::addEmitter(const Columns& overrides) {
  addUnit(1, merged({{"Razao_social", "COMERCIAL EXEMPLO DE TECIDOS LTDA"},
                     {"Descricao", "EXEMPLO TECIDOS"},
                     {"CNPJ", kEmitterCnpj}},
                    overrides));
  insert("Tabela_Config", {{"Codigo", 1}, {"Minha_UN", 1}});
}

void ErpBuilder::addUnit(int32_t code, const Columns& overrides) {
  insert("Tabela_Unidade_Negocio", merged({{"Codigo", code},
                                           {"Razao_social", "EXEMPLO TECIDOS FILIAL CAMPINAS LTDA"},
                                           {"Descricao", "EXEMPLO CAMPINAS"},
                                           {"IE", "110.042.490.114"},
                                           {"InscricaoMunicipal", "1.234.567-8"},
                                           {"CNPJ", "11.222.333/0002-62"},
                                           {"email", "fiscal@exemplotecidos.com.br"},
                                           {"Endereco_Logradouro", "RUA DAS FLORES"},
                                           {"Endereco_Numero", "1500"},
                                           {"Endereco_Complemento", "SALA 2"},
                                           {"Bairro", "CENTRO"},
                                           {"Codigo_Cidade", "3550308"},
                                           {"Cidade", "SÃO PAULO"},
                                           {"UF", "SP"},
                                           {"CEP", "01010-000"},
                                           {"Telefones", "(11) 3333-4444"}},
                                          overrides));
}

void ErpBuilder::addCustomer(int32_t code, const Columns& overrides) {
  insert("Tabela_Cli", merged({{"Codigo", code},
                               {"Nome", "MARIA APARECIDA MODAS E CONFECÇÕES LTDA"},
                               {"Ie", "86.123.456"},
                               {"Email", "compras@mariaaparecidamodas.com.br"},
                               {"CNPJ", "45.723.174/0001-10"},
                               {"Cic", QVariant()},
                               {"Codigo_Cidade", "3304557"},
                               {"Endereco_Logradouro", "AV. PRESIDENTE VARGAS"},
                               {"Endereco_Numero", "2000"},
                               {"Endereco_Complemento", "LOJA 5"},
                               {"Bairro", "CENTRO"},
                               {"Cidade", "RIO DE JANEIRO"},
                               {"Uf", "RJ"},
                               {"Cep", "20071-000"},
                               {"Pais", "BRASIL"},
                               {"Telefone", "(21) 2222-1111"},
                               {"Endereco_Logradouro_Ent", "RUA DO OUVIDOR"},
                               {"Endereco_Numero_Ent", "88"},
                               {"Endereco_Complemento_Ent", "FUNDOS"},
                               {"Bairro_ent", "CENTRO"},
                               {"Cidade_ent", "RIO DE JANEIRO"},
                               {"Uf_ent", "RJ"},
                               {"Codigo_Cidade_Ent", "3304557"},
                               {"Transportadora", 1}},
                              overrides));
}

void ErpBuilder::addSupplier(int32_t code, const Columns& overrides) {
  insert("Tabela_For", merged({{"Codigo", code},
                               {"Nome", "FIAÇÃO NORDESTE S/A"},
                               {"Ie", "0321456-78"},
                               {"Email", "vendas@fiacaonordeste.com.br"},
                               {"CNPJ", "33.000.167/0001-01"},
                               {"Codigo_Cidade", "2611606"},
                               {"Endereco_Logradouro", "AV. NORTE"},
                               {"Endereco_Numero", "5600"},
                               {"Endereco_Complemento", "GALPÃO 3"},
                               {"Bairro", "ENCRUZILHADA"},
                               {"Cidade", "RECIFE"},
                               {"Uf", "PE"},
                               {"Cep", "52041-080"},
                               {"Pais", "BRASIL"},
                               {"Telefone", "(81) 3456-7890"}},
                              overrides));
}

void ErpBuilder::addCarrier(int32_t code, const Columns& overrides) {
  insert("Tabela_Trans", merged({{"Codigo", code},
                                 {"Nome", "TRANSPORTES RÁPIDO SUL LTDA"},
                                 {"IE", "096/3233556"},
                                 {"CNPJ", "92.754.738/0001-62"},
                                 {"Endereco_Logradouro", "AV. DAS INDÚSTRIAS"},
                                 {"Endereco_Numero", "3200"},
                                 {"Endereco_Complemento", "PAVILHÃO B"},
                                 {"Cidade", "PORTO ALEGRE"},
                                 {"UF", "RS"}},
                                overrides));
}

void ErpBuilder::addProduct(const QString& code, const Columns& overrides) {
  insert("Tabela_Pro", merged({{"Codigo", code},
                               {"Descricao", "PRODUTO " + code},
                               {"Descricao_reduzida", code},
                               {"Tipo_do_Produto", 0},
                               {"NCM", "6109.10.00"},
                               {"Localizacao", "A-01"},
                               {"Classe_fiscal", "A"},
                               {"Calculo_PIS", "01"},
                               {"Calculo_Cofins", "01"},
                               {"Calculo_IPI", "99"},
                               {"Unidade", "UN"},
                               {"Grade", 0},
                               {"Serie", 0},
                               {"Pede_Serie", 0},
                               {"Tapetes", 0}},
                              overrides));
}

void ErpBuilder::addInvoice(int32_t link, const Columns& overrides) {
  const QDate issueDay(2026, 12, 10);
  insert("Tabela_Nota1",
         merged({{"Link", link},
                 {"Tipo", 1},
                 {"Numero", link},
                 {"Dia", issueDay.toString(Qt::ISODate)},
                 {"Funcionario", 1},
                 {"Fornecedor", QVariant()},
                 {"Cliente", 1},
                 {"Desconto", 0},
                 {"Valor", 0},
                 {"Frete", 0},
                 {"Formapgto", 1},
                 {"Flag", 0},
                 {"Valor_IPI", 0},
                 {"DespAcess", 0},
                 {"Valor_ICM", 0},
                 {"Num_maquina", 1},
                 {"Consignada", 0},
                 {"Seguro", 0},
                 {"Serie", "1"},
                 {"Situacao", 0},
                 {"Base_ICM_ST", 0},
                 {"Valor_ICM_ST", 0},
                 {"Unidade_Negocio", 1},
                 {"Data_Inclusao", issueDay.toString(Qt::ISODate)},
                 {"Base_ICM", 0},
                 {"Tipo_Nota", 1},
                 {"Cfop", "5102"},
                 {"QuantidadeVolumes", "3"},
                 {"EspecieVolumes", "CAIXA"},
                 {"PesoBrutoVolumes", "12,50"},
                 {"PesoLiquidoVolumes", "11,80"},
                 {"Transportadora", 1},
                 {"FreteDestinatario", 1},
                 {"DadosAdicionais", "PEDIDO DO CLIENTE 4471. ENTREGAR EM HORÁRIO COMERCIAL."},
                 {"Tipo_Impressao", 4},
                 {"ChaveNFe", accessKeyFor("35", issueDay, kEmitterCnpj, 1, link)},
                 {"ProtocoloNFe", "135260001234567 10/12/2026 14:32:05"},
                 {"MarcaVolumes", "EXEMPLO"},
                 {"NumeracaoVolumes", "1 A 3"},
                 {"PlacaVeiculo", "ABC-1D23"},
                 {"UFVeiculo", "RS"},
                 {"StatusNFe", 5}},
                overrides));
}

void ErpBuilder::ensureProduct(const QString& code, const QString& description,
                               const QString& ncm) {
  execute(QStringLiteral("INSERT INTO Tabela_Pro (Codigo, Descricao, "
                         "Descricao_reduzida, Unidade, Tipo_do_Produto, NCM, Grade, Serie, "
                         "Pede_Serie, Tapetes) VALUES (?, ?, ?, 'UN', 0, ?, 0, 0, 0, 0) "
                         "ON CONFLICT DO NOTHING"),
          {code, description, code, ncm});
}

void ErpBuilder::addItem(int32_t link, int16_t item, const QString& code,
                         const Columns& overrides) {
  ensureProduct(code, QStringLiteral("PRODUTO ") + code, QStringLiteral("6109.10.00"));
  // ICMS at 18% of the line's value unless the caller says otherwise.
  const auto givenValue = std::find_if(overrides.begin(), overrides.end(), [](const auto& column) {
    return column.first.compare(QLatin1String("Valor"), Qt::CaseInsensitive) == 0;
  });
  const double value = givenValue != overrides.end() ? givenValue->second.toDouble() : 100;
  insert("Tabela_Nota2", merged({{"Link", link},
                                 {"Tipo", 1},
                                 {"Numero", link},
                                 {"Dia", "2026-12-10"},
                                 {"Codigo", code},
                                 {"Quantidade", 2},
                                 {"Desconto", 0},
                                 {"Valor", value},
                                 {"Situacao", 0},
                                 {"Item", item},
                                 {"Cfop", "5102"},
                                 {"Funcionario", 1},
                                 {"Base_ICM", value},
                                 {"Aliquota_ICM", 18},
                                 {"Valor_ICM", std::round(value * 18) / 100},
                                 {"Situacao_Tributaria_ICM", 0},
                                 {"Valor_IPI", 0},
                                 {"Aliquota_IPI", 0},
                                 {"Procedencia", 0}},
                                overrides));
}

void ErpBuilder::addItems(int32_t link, int count, const Columns& overrides) {
  for (int i = 1; i <= count; ++i) {
    const ProductRow& product = kCatalogue[(i - 1) % std::size(kCatalogue)];
    const QString code = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
    ensureProduct(code, QString::fromUtf8(product.description), QString::fromLatin1(product.ncm));
    const double quantity = 1 + (i % 4);
    addItem(link, static_cast<int16_t>(i), code,
            merged({{"Quantidade", quantity}, {"Valor", quantity * product.unitPrice}}, overrides));
  }
}

void ErpBuilder::addBreakdownRow(int32_t link, const QString& code, const Columns& overrides) {
  insert("Tabela_Nota2", merged({{"Link", link},
                                 {"Tipo", 35},
                                 {"Numero", link},
                                 {"Codigo", code},
                                 {"Quantidade", 1},
                                 {"Situacao", 0},
                                 {"Item", 0}},
                                overrides));
}

void ErpBuilder::addInstallments(int32_t link, int count) {
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  query.prepare(QStringLiteral("SELECT coalesce(Valor, 0) FROM Tabela_Nota1 WHERE Link = ?"));
  query.addBindValue(link);
  if (!query.exec()) raiseEngineFailure(query.lastError(), engine_);
  const double total = query.next() ? query.value(0).toDouble() : 0;
  query.finish();
  const double installment = std::round(total / count * 100) / 100;
  for (int i = 1; i <= count; ++i) {
    const double value = i < count ? installment : total - installment * (count - 1);
    insert("Tabela_Fluxo", {{"Link", link},
                            {"Duplicata", QStringLiteral("%1/%2").arg(link).arg(i)},
                            {"Vencimento", QDate(2026, 12, 10).addMonths(i).toString(Qt::ISODate)},
                            {"Prazo", value},
                            {"Dinheiro", 0},
                            {"Cheque", 0},
                            {"ticket", 0},
                            {"vale", 0}});
  }
}

void ErpBuilder::joinInvoices(int32_t link, int32_t sourceLink) {
  insert("Tabela_Juntar_Notas", {{"Link", link}, {"Link_Origem", sourceLink}});
}

void ErpBuilder::updateTotals(int32_t link) {
  execute(QStringLiteral(
              "UPDATE Tabela_Nota1 SET "
              "Base_ICM = (SELECT coalesce(sum(Base_ICM), 0) FROM Tabela_Nota2 n2 "
              "  WHERE n2.Link = Tabela_Nota1.Link AND n2.Tipo <> 35), "
              "Valor_ICM = (SELECT coalesce(sum(Valor_ICM), 0) FROM Tabela_Nota2 n2 "
              "  WHERE n2.Link = Tabela_Nota1.Link AND n2.Tipo <> 35), "
              "Valor_IPI = (SELECT coalesce(sum(Valor_IPI), 0) FROM Tabela_Nota2 n2 "
              "  WHERE n2.Link = Tabela_Nota1.Link AND n2.Tipo <> 35), "
              "Valor = (SELECT coalesce(sum(Valor + coalesce(Valor_IPI, 0)), 0) FROM Tabela_Nota2 "
              "  n2 WHERE n2.Link = Tabela_Nota1.Link AND n2.Tipo <> 35) "
              "  + coalesce(Frete, 0) + coalesce(Seguro, 0) + coalesce(DespAcess, 0) "
              "WHERE Link = ?"),
          {link});
}

QString accessKeyFor(const QString& stateCode, const QDate& issued, const QString& cnpj, int series,
                     int32_t number) {
  const QString withoutCheckDigit =
      stateCode + issued.toString(QStringLiteral("yyMM")) + cnpj + QStringLiteral("55") +
      QStringLiteral("%1").arg(series, 3, 10, QLatin1Char('0')) +
      QStringLiteral("%1").arg(number, 9, 10, QLatin1Char('0')) + QStringLiteral("1") +
      QStringLiteral("%1").arg((int64_t{number} * 7919) % 100000000, 8, 10, QLatin1Char('0'));
  return withoutCheckDigit + modulo11CheckDigit(withoutCheckDigit);
}

}  // namespace danfe
