// Median time of loading a 60-item invoice from a small ERP database (1 000 invoices) and from
// a large one (200 000 invoices of 10 items each), and with --servidor from a PostgreSQL
// database holding 200 000 invoices, with the statements each load sends.  Lookups go through
// keys and indexes, so the sizes should be close.
// Usage: bench_load [repetitions] [--servidor postgresql://... (an empty database)]
#include "demodata/erp_builder.h"
#include "diagnostics/failure.h"
#include "invoice/database.h"
#include "invoice/invoice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

using danfe::Engine;
using danfe::ErpBuilder;

constexpr int32_t kMeasuredLink = 1;
constexpr int kMeasuredItems = 60;
constexpr int kItemsPerInvoice = 10;

// The product code P001..P060 and the due date of row x, in each engine's functions.
QString productCode(Engine engine) {
  return engine == Engine::Server ? QStringLiteral("'P' || lpad((x % 60 + 1)::text, 3, '0')")
                                  : QStringLiteral("printf('P%03d', x % 60 + 1)");
}

QString dueDate(Engine engine) {
  return engine == Engine::Server ? QStringLiteral("make_date(2027, x % 2 + 1, 10)")
                                  : QStringLiteral("printf('2027-%02d-10', x % 2 + 1)");
}

// Invoices 2..count+1 with ten lines each, a breakdown row every fifth invoice, two
// installments each and a joined invoice every hundredth, generated inside the engine.
void addGeneratedInvoices(ErpBuilder& b, int count) {
  const QString sequence = QStringLiteral(
      "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < %1) ");
  b.execute(sequence.arg(count - 1) +
            "INSERT INTO Tabela_Nota1 (Link, Tipo, Numero, Dia, Funcionario, Cliente, Valor, "
            "Formapgto, Tipo_Nota, Cfop, Transportadora, Tipo_Impressao, Serie) "
            "SELECT x + 2, 2, x + 2, '2026-12-10', 1, 1, 1000, 1, 1, '5102', 1, 4, '1' FROM n");
  b.execute(sequence.arg(count * kItemsPerInvoice - 1) +
            "INSERT INTO Tabela_Nota2 (Link, Tipo, Numero, Codigo, Quantidade, Valor, Situacao, "
            "Item, Cfop, Funcionario, Cor, Tamanho) "
            "SELECT x / 10 + 2, 1, x / 10 + 2, " +
            productCode(b.engine()) +
            ", 1, 100, 0, "
            "x % 10 + 1, '5102', 1, '01', 'M' FROM n");
  b.execute(sequence.arg(count / 5 - 1) +
            "INSERT INTO Tabela_Nota2 (Link, Tipo, Codigo, Quantidade, Situacao, Item, Cor, "
            "Tamanho) SELECT x * 5 + 2, 35, 'P001', 1, 0, 1, '02', 'G' FROM n");
  b.execute(sequence.arg(count * 2 - 1) +
            "INSERT INTO Tabela_Fluxo (Link, Duplicata, Vencimento, Prazo) "
            "SELECT x / 2 + 2, x, " +
            dueDate(b.engine()) + ", 500 FROM n");
  b.execute(sequence.arg(count / 100 - 1) +
            "INSERT INTO Tabela_Juntar_Notas (Link, Link_Origem) SELECT x * 100 + 2, x * 100 + 3 "
            "FROM n");
}

void build(const QString& path, int invoices) {
  ErpBuilder b(path);
  b.begin();
  b.addStandardRows();
  b.addInvoice(kMeasuredLink, {{"Tipo", 2}});
  b.addItems(kMeasuredLink, kMeasuredItems);
  b.updateTotals(kMeasuredLink);
  b.addInstallments(kMeasuredLink, 3);
  b.joinInvoices(kMeasuredLink, 2);
  addGeneratedInvoices(b, invoices);
  b.commit();
  b.execute(QStringLiteral("ANALYZE"));
}

double cpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Measurement {
  double wall;        // wall-clock median, ms
  double cpu;         // processor-time median, ms: what the load costs on a machine of its own
  double statements;  // statements sent per load
};

// Median time of one load as the print run does it, through the session's open connection.
Measurement measureLoad(const QString& path, int repetitions) {
  danfe::Database erp;
  erp.open(path, danfe::OpenOptions{.readOnly = false, .connect = danfe::erpConnectString()});
  std::vector<double> wall, cpu;
  const int64_t statementsBefore = danfe::statementsRun();
  for (int i = 0; i < repetitions; ++i) {
    danfe::Invoice invoice;
    QElapsedTimer timer;
    const double cpuBefore = cpuMilliseconds();
    timer.start();
    const bool ok = invoice.load(erp, kMeasuredLink, false, QStringLiteral("Item"));
    wall.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    cpu.push_back(cpuMilliseconds() - cpuBefore);
    if (!ok || invoice.items.size() != kMeasuredItems)
      danfe::raiseFailure(danfe::errnum::kInvalidCall);
  }
  const double statements = double(danfe::statementsRun() - statementsBefore) / repetitions;
  return {median(wall), median(cpu), statements};
}

void report(QTextStream& out, const QString& source, const Measurement& measurement,
            int repetitions) {
  out << QStringLiteral(
             "  %1: Caregar_Nota de %2 itens, mediana de %3 cargas: %4 ms (cpu %5 ms), "
             "%6 instruções por carga\n")
             .arg(source)
             .arg(kMeasuredItems)
             .arg(repetitions)
             .arg(measurement.wall, 0, 'f', 3)
             .arg(measurement.cpu, 0, 'f', 3)
             .arg(measurement.statements, 0, 'f', 0);
  out.flush();
}

Measurement buildAndMeasure(QTextStream& out, const QString& target, int invoices,
                            int repetitions) {
  QElapsedTimer wall;
  wall.start();
  build(target, invoices);
  out << QStringLiteral("%1 notas de %2 itens: banco criado em %3 s\n")
             .arg(invoices)
             .arg(kItemsPerInvoice)
             .arg(static_cast<double>(wall.elapsed()) / 1000, 0, 'f', 1);
  const Measurement measurement = measureLoad(target, repetitions);
  report(out, danfe::isServerUri(target) ? QStringLiteral("servidor") : QStringLiteral("arquivo"),
         measurement, repetitions);
  return measurement;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QStringList args = app.arguments().mid(1);
  QString server;
  if (const qsizetype i = args.indexOf(QStringLiteral("--servidor"));
      i >= 0 && i + 1 < args.size()) {
    server = args[i + 1];
    args.remove(i, 2);
  }
  const int repetitions = args.isEmpty() ? 200 : args[0].toInt();
  QTemporaryDir folder;
  try {
    const Measurement small =
        buildAndMeasure(out, folder.filePath(QStringLiteral("erp-1000.db")), 1000, repetitions);
    const Measurement large =
        buildAndMeasure(out, folder.filePath(QStringLiteral("erp-200000.db")), 200000, repetitions);
    out << QStringLiteral("grande / pequeno: %1 (cpu %2); meta < 1,5 e cada carga < 5 ms\n")
               .arg(large.wall / small.wall, 0, 'f', 2)
               .arg(large.cpu / small.cpu, 0, 'f', 2);
    if (server.isEmpty()) return 0;
    const Measurement remote = buildAndMeasure(out, server, 200000, repetitions);
    out << QStringLiteral(
               "servidor / arquivo grande: %1; meta < 15 ms e no máximo 3 vezes o arquivo\n")
               .arg(remote.wall / large.wall, 0, 'f', 2);
    danfe::releaseIdleServerSessions();
  } catch (const danfe::Failure& failure) {
    QTextStream(stderr) << failure.message() << "\n";
    return 1;
  }
  return 0;
}
