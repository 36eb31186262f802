// Builds a demonstration ERP database: an emitter, carriers, recipients of every kind and one
// invoice for each feature of the DANFE, into a new file or an empty server database; or
// copies an existing ERP database file into an empty server database.
// Usage: danfe-demo-db [--] OUT.db | postgresql://...
//        danfe-demo-db --copy SOURCE.db postgresql://...
//        danfe-demo-db --help | --version
#include "demodata/erp_builder.h"
#include "demodata/erp_copy.h"
#include "diagnostics/failure.h"
#include "diagnostics/program_version.h"

#include <QCoreApplication>
#include <QTextStream>

#include <initializer_list>

using danfe::ErpBuilder;

namespace {

struct SizeColourRow {
  const char* code;
  const char* colour;
  const char* size;
  double quantity;
};

// Colour/size rows of the lines of `link`; their quantities add up to each line's quantity.
void addSizeColourRows(ErpBuilder& b, int32_t link, std::initializer_list<SizeColourRow> rows) {
  for (const SizeColourRow& g : rows)
    b.addBreakdownRow(link, g.code,
                      {{"Cor", g.colour}, {"Tamanho", g.size}, {"Quantidade", g.quantity}});
}

// Link 1: the showcase, one page: a sale in three installments with a discount, freight and
// goods sold by colour and size.
void addShowcaseInvoice(ErpBuilder& b) {
  b.addInvoice(1, {{"Tipo", 2}, {"Formapgto", 2}, {"Frete", 35.5}, {"Seguro", 12}});
  b.addItems(1, 6, {{"Desconto", 5}});
  b.execute("UPDATE Tabela_Pro SET Grade = 1 WHERE Codigo IN ('P001', 'P002')");
  addSizeColourRows(b, 1,
                    {{"P001", "01", "P", 1},
                     {"P001", "03", "G", 1},
                     {"P002", "03", "40", 1},
                     {"P002", "03", "42", 1},
                     {"P002", "01", "44", 1}});
  b.updateTotals(1);
  b.execute("UPDATE Tabela_Nota1 SET Desconto = 30 WHERE Link = 1");
  b.addInstallments(1, 3);
}

void addInvoiceWithItems(ErpBuilder& b, int32_t link, int items,
                         const ErpBuilder::Columns& header) {
  b.addInvoice(link, header);
  b.addItems(link, items);
  b.updateTotals(link);
}

// Link 4: serial numbers and carpets: each line carries its own breakdown.
void addSerialAndCarpetInvoice(ErpBuilder& b) {
  b.addInvoice(4);
  b.addProduct(
      "NB01",
      {{"Descricao", "NOTEBOOK 15,6 POL 16GB SSD 512GB"}, {"Serie", 1}, {"NCM", "8471.30.12"}});
  b.addProduct("TP01", {{"Descricao", "TAPETE SISAL NATURAL SOB MEDIDA"},
                        {"Tapetes", 1},
                        {"Unidade", "M2"},
                        {"NCM", "5702.20.00"}});
  b.addProduct(
      "IMP1",
      {{"Descricao", "IMPRESSORA LASER MONOCROMATICA"}, {"Pede_Serie", 1}, {"NCM", "8443.32.21"}});
  b.addItem(4, 1, "NB01", {{"Quantidade", 1}, {"Valor", 4899}, {"Numero_serie", "SN5CG1234XYZ"}});
  b.addItem(4, 2, "NB01", {{"Quantidade", 1}, {"Valor", 4899}, {"Numero_serie", "SN5CG1234XZA"}});
  // The ERP keeps a carpet's width and length as digits in hundredths (200 is 2,00 m) in the
  // colour and size columns.
  b.addItem(4, 3, "TP01",
            {{"Quantidade", 6},
             {"Valor", 540},
             {"Cor", "200"},
             {"Tamanho", "300"},
             {"Extensao", "6,00"}});
  b.addItem(4, 4, "IMP1", {{"Quantidade", 1}, {"Valor", 1299}, {"Numero_serie", "BRB8H01234"}});
  b.updateTotals(4);
}

// Link 5: goods and services on one invoice (ISSQN block).
void addServicesInvoice(ErpBuilder& b) {
  b.addInvoice(5, {{"Tipo_Nota", 2}, {"Cfop", "5933"}, {"Valor_ISS", 25}, {"Base_ISS", 500}});
  b.addItems(5, 2);
  b.addProduct("SV01", {{"Descricao", "INSTALACAO E CONFIGURACAO DE EQUIPAMENTOS"},
                        {"Tipo_do_Produto", 1},
                        {"Unidade", "HR"},
                        {"NCM", QVariant()}});
  b.addItem(5, 3, "SV01",
            {{"Quantidade", 5},
             {"Valor", 500},
             {"Cfop", "5933"},
             {"Base_ICM", 0},
             {"Valor_ICM", 0},
             {"Base_ISS", 500},
             {"Aliquota_ISS", 5},
             {"Valor_ISS", 25},
             {"Lista_Servico", 1401}});
  b.updateTotals(5);
}

// Link 9 joins the orders 901 and 902 (paper invoices of their own).
void addJoinedInvoice(ErpBuilder& b) {
  b.addInvoice(901, {{"Tipo_Impressao", 1}, {"ChaveNFe", QVariant()}});
  b.addInvoice(902, {{"Tipo_Impressao", 1}, {"ChaveNFe", QVariant()}});
  addInvoiceWithItems(b, 9, 4, {{"DadosAdicionais", "NOTA REFERENTE AOS PEDIDOS 901 E 902."}});
  b.joinInvoices(9, 902);
  b.joinInvoices(9, 901);
}

// Link 11: many columns left Null by the ERP.
void addInvoiceWithNulls(ErpBuilder& b) {
  b.addInvoice(11, {{"Desconto", QVariant()},
                    {"Frete", QVariant()},
                    {"Seguro", QVariant()},
                    {"QuantidadeVolumes", QVariant()},
                    {"EspecieVolumes", QVariant()},
                    {"PesoBrutoVolumes", QVariant()},
                    {"PesoLiquidoVolumes", QVariant()},
                    {"DadosAdicionais", QVariant()},
                    {"MarcaVolumes", QVariant()},
                    {"NumeracaoVolumes", QVariant()},
                    {"PlacaVeiculo", QVariant()},
                    {"UFVeiculo", QVariant()},
                    {"Formapgto", QVariant()},
                    {"Funcionario", QVariant()},
                    {"ProtocoloNFe", QVariant()}});
  b.addProduct("N01", {{"Descricao", "RETALHO DE TECIDO SORTIDO KG"},
                       {"NCM", QVariant()},
                       {"Unidade", QVariant()},
                       {"Descricao_reduzida", QVariant()}});
  b.addItem(11, 1, "P001",
            {{"Quantidade", QVariant()},
             {"Cfop", QVariant()},
             {"Aliquota_ICM", QVariant()},
             {"Valor_ICM", QVariant()}});
  b.addItem(11, 2, "N01", {{"Desconto", QVariant()}, {"Base_ICM", QVariant()}});
  b.updateTotals(11);
}

// Link 12: 20 lines and 6 colour/size lines: the packing list follows the DANFE.
void addPackingListInvoice(ErpBuilder& b) {
  addInvoiceWithItems(b, 12, 20, {});
  b.execute("UPDATE Tabela_Pro SET Grade = 1 WHERE Codigo IN ('P003', 'P006')");
  addSizeColourRows(b, 12,
                    {{"P003", "02", "P", 1},
                     {"P003", "02", "M", 2},
                     {"P003", "02", "G", 1},
                     {"P006", "02", "P", 1},
                     {"P006", "02", "M", 1},
                     {"P006", "02", "G", 1}});
}

void build(ErpBuilder& b) {
  b.begin();
  b.addStandardRows();
  addShowcaseInvoice(b);
  addInvoiceWithItems(b, 2, 26, {{"Tipo", 2}, {"Formapgto", 2}});
  b.addInstallments(2, 2);
  addInvoiceWithItems(b, 3, 60, {});
  addSerialAndCarpetInvoice(b);
  addServicesInvoice(b);
  addInvoiceWithItems(b, 6, 3,
                      {{"Cliente", QVariant()},
                       {"Fornecedor", 1},
                       {"Tipo_Nota", 4},
                       {"Cfop", "5202"},
                       {"Transportadora", 2}});
  addInvoiceWithItems(b, 7, 3, {{"Tipo", 20}, {"Cliente", 2}, {"Tipo_Nota", 3}, {"Cfop", "5152"}});
  addInvoiceWithItems(b, 8, 2,
                      {{"Transportadora", QVariant()},
                       {"FreteDestinatario", 0},
                       {"QuantidadeVolumes", "1"},
                       {"PlacaVeiculo", QVariant()}});
  addJoinedInvoice(b);
  addInvoiceWithItems(b, 10, 2, {{"Tipo_Impressao", 2}, {"ChaveNFe", QVariant()}});
  addInvoiceWithNulls(b);
  addPackingListInvoice(b);
  b.commit();
}

// Lines of 80 columns at most, as a terminal shows them.
constexpr char kUsage[] =
    "Uso: danfe-demo-db [--] ARQUIVO.db | postgresql://...\n"
    "     danfe-demo-db --copy ORIGEM.db postgresql://...\n"
    "     danfe-demo-db --help | --version\n";

constexpr char kDescription[] =
    "\n"
    "Cria um banco de dados de demonstração do ERP, com o emitente, transportadoras,\n"
    "destinatários e uma nota para cada recurso da DANFE: em um arquivo SQLite novo\n"
    "ou em um banco vazio de um servidor PostgreSQL. Com --copy, copia um banco do\n"
    "ERP em arquivo para um banco vazio do servidor. Quando o caminho começa com \"-\",\n"
    "escreva -- antes dele.\n"
    "\n"
    "Opções:\n"
    "  --copy ORIGEM.db  copia o banco ORIGEM.db para o servidor\n"
    "  -h, --help        mostra esta ajuda e termina\n"
    "  --version         mostra o nome e a versão do programa e termina\n"
    "\n"
    "Saída: 0 banco criado ou copiado; 1 falha; 2 uso incorreto.\n"
    "Mais em man danfe-demo-db.\n";

int createDemo(const QString& target) {
  ErpBuilder builder(target);
  build(builder);
  QTextStream(stdout) << "Banco de demonstração criado: " << target << "\n";
  return 0;
}

int copyDatabase(const QString& source, const QString& target) {
  if (!danfe::isServerUri(target)) {
    QTextStream(stderr) << "O destino da cópia é um servidor (postgresql://...): " << target
                        << "\n";
    return 2;
  }
  QTextStream out(stdout);
  for (const danfe::CopiedTable& copied : danfe::copyErpDatabase(source, target))
    out << copied.table << ": " << copied.rows << " linhas\n";
  out << "Cópia concluída em " << target << "\n";
  return 0;
}

// What the command line asks for: nothing made when it names an option this program lacks.
int run(const QStringList& args) {
  QTextStream out(stdout);
  const QString first = args.value(0);
  if (args.size() == 1 && (first == QLatin1String("--help") || first == QLatin1String("-h"))) {
    out << kUsage << kDescription;
    return 0;
  }
  if (args.size() == 1 && first == QLatin1String("--version")) {
    out << danfe::versionLine(QStringLiteral("danfe-demo-db")) << "\n";
    return 0;
  }
  if (args.size() == 3 && first == QLatin1String("--copy")) return copyDatabase(args[1], args[2]);
  if (args.size() == 2 && first == QLatin1String("--")) return createDemo(args[1]);
  if (args.size() == 1 && !first.startsWith(QLatin1Char('-'))) return createDemo(first);
  QTextStream err(stderr);
  if (first.startsWith(QLatin1Char('-')) && first != QLatin1String("--copy") &&
      first != QLatin1String("--"))
    err << "Opção desconhecida: " << first << "\n";
  err << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  try {
    return run(app.arguments().mid(1));
  } catch (const danfe::Failure& failure) {
    QTextStream(stderr) << failure.message() << "\n";
    return 1;
  }
}
