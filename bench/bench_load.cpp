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

constexpr int32_t kLinkMedido = 1;
constexpr int kItensMedidos = 60;
constexpr int kItensPorNota = 10;

// The product code P001..P060 and the due date of row x, in each engine's functions.
QString codigoProduto(Engine engine) {
  return engine == Engine::Server ? QStringLiteral("'P' || lpad((x % 60 + 1)::text, 3, '0')")
                                  : QStringLiteral("printf('P%03d', x % 60 + 1)");
}

QString vencimento(Engine engine) {
  return engine == Engine::Server ? QStringLiteral("make_date(2027, x % 2 + 1, 10)")
                                  : QStringLiteral("printf('2027-%02d-10', x % 2 + 1)");
}

// Invoices 2..count+1 with ten lines each, a breakdown row every fifth invoice, two
// installments each and a joined invoice every hundredth, generated inside the engine.
void preencheNotas(ErpBuilder& b, int count) {
  const QString sequencia = QStringLiteral(
      "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < %1) ");
  b.execute(sequencia.arg(count - 1) +
            "INSERT INTO Tabela_Nota1 (Link, Tipo, Numero, Dia, Funcionario, Cliente, Valor, "
            "Formapgto, Tipo_Nota, Cfop, Transportadora, Tipo_Impressao, Serie) "
            "SELECT x + 2, 2, x + 2, '2026-12-10', 1, 1, 1000, 1, 1, '5102', 1, 4, '1' FROM n");
  b.execute(sequencia.arg(count * kItensPorNota - 1) +
            "INSERT INTO Tabela_Nota2 (Link, Tipo, Numero, Codigo, Quantidade, Valor, Situacao, "
            "Item, Cfop, Funcionario, Cor, Tamanho) "
            "SELECT x / 10 + 2, 1, x / 10 + 2, " +
            codigoProduto(b.engine()) +
            ", 1, 100, 0, "
            "x % 10 + 1, '5102', 1, '01', 'M' FROM n");
  b.execute(sequencia.arg(count / 5 - 1) +
            "INSERT INTO Tabela_Nota2 (Link, Tipo, Codigo, Quantidade, Situacao, Item, Cor, "
            "Tamanho) SELECT x * 5 + 2, 35, 'P001', 1, 0, 1, '02', 'G' FROM n");
  b.execute(sequencia.arg(count * 2 - 1) +
            "INSERT INTO Tabela_Fluxo (Link, Duplicata, Vencimento, Prazo) "
            "SELECT x / 2 + 2, x, " +
            vencimento(b.engine()) + ", 500 FROM n");
  b.execute(sequencia.arg(count / 100 - 1) +
            "INSERT INTO Tabela_Juntar_Notas (Link, Link_Origem) SELECT x * 100 + 2, x * 100 + 3 "
            "FROM n");
}

void constroi(const QString& path, int notas) {
  ErpBuilder b(path);
  b.begin();
  b.addStandardRows();
  b.addInvoice(kLinkMedido, {{"Tipo", 2}});
  b.addItems(kLinkMedido, kItensMedidos);
  b.updateTotals(kLinkMedido);
  b.addInstallments(kLinkMedido, 3);
  b.joinInvoices(kLinkMedido, 2);
  preencheNotas(b, notas);
  b.commit();
  b.execute(QStringLiteral("ANALYZE"));
}

double tempoDeCpuMs() {
  timespec agora{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &agora);
  return static_cast<double>(agora.tv_sec) * 1e3 + static_cast<double>(agora.tv_nsec) / 1e6;
}

double mediana(std::vector<double> tempos) {
  std::sort(tempos.begin(), tempos.end());
  return tempos[tempos.size() / 2];
}

struct Medida {
  double relogio;     // wall-clock median, ms
  double cpu;         // processor-time median, ms: what the load costs on a machine of its own
  double instrucoes;  // statements sent per load
};

// Median time of one load as the print run does it, through the session's open connection.
Medida medeCarga(const QString& path, int repeticoes) {
  danfe::Database erp;
  erp.open(path, danfe::OpenOptions{.readOnly = false, .connect = danfe::erpConnectString()});
  std::vector<double> relogio, cpu;
  const int64_t instrucoesAntes = danfe::statementsRun();
  for (int i = 0; i < repeticoes; ++i) {
    danfe::Invoice nota;
    QElapsedTimer cronometro;
    const double cpuAntes = tempoDeCpuMs();
    cronometro.start();
    const bool ok = nota.load(erp, kLinkMedido, false, QStringLiteral("Item"));
    relogio.push_back(static_cast<double>(cronometro.nsecsElapsed()) / 1e6);
    cpu.push_back(tempoDeCpuMs() - cpuAntes);
    if (!ok || nota.itens().Count() != kItensMedidos)
      danfe::raiseFailure(danfe::errnum::kInvalidCall);
  }
  const double instrucoes = double(danfe::statementsRun() - instrucoesAntes) / repeticoes;
  return {mediana(relogio), mediana(cpu), instrucoes};
}

void relata(QTextStream& out, const QString& origem, const Medida& medida, int repeticoes) {
  out << QStringLiteral(
             "  %1: Caregar_Nota de %2 itens, mediana de %3 cargas: %4 ms (cpu %5 ms), "
             "%6 instruções por carga\n")
             .arg(origem)
             .arg(kItensMedidos)
             .arg(repeticoes)
             .arg(medida.relogio, 0, 'f', 3)
             .arg(medida.cpu, 0, 'f', 3)
             .arg(medida.instrucoes, 0, 'f', 0);
  out.flush();
}

Medida constroiEMede(QTextStream& out, const QString& destino, int notas, int repeticoes) {
  QElapsedTimer relogio;
  relogio.start();
  constroi(destino, notas);
  out << QStringLiteral("%1 notas de %2 itens: banco criado em %3 s\n")
             .arg(notas)
             .arg(kItensPorNota)
             .arg(static_cast<double>(relogio.elapsed()) / 1000, 0, 'f', 1);
  const Medida medida = medeCarga(destino, repeticoes);
  relata(out, danfe::isServerUri(destino) ? QStringLiteral("servidor") : QStringLiteral("arquivo"),
         medida, repeticoes);
  return medida;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QStringList args = app.arguments().mid(1);
  QString servidor;
  if (const qsizetype i = args.indexOf(QStringLiteral("--servidor"));
      i >= 0 && i + 1 < args.size()) {
    servidor = args[i + 1];
    args.remove(i, 2);
  }
  const int repeticoes = args.isEmpty() ? 200 : args[0].toInt();
  QTemporaryDir pasta;
  try {
    const Medida pequeno =
        constroiEMede(out, pasta.filePath(QStringLiteral("erp-1000.db")), 1000, repeticoes);
    const Medida grande =
        constroiEMede(out, pasta.filePath(QStringLiteral("erp-200000.db")), 200000, repeticoes);
    out << QStringLiteral("grande / pequeno: %1 (cpu %2); meta < 1,5 e cada carga < 5 ms\n")
               .arg(grande.relogio / pequeno.relogio, 0, 'f', 2)
               .arg(grande.cpu / pequeno.cpu, 0, 'f', 2);
    if (servidor.isEmpty()) return 0;
    const Medida remoto = constroiEMede(out, servidor, 200000, repeticoes);
    out << QStringLiteral(
               "servidor / arquivo grande: %1; meta < 15 ms e no máximo 3 vezes o arquivo\n")
               .arg(remoto.relogio / grande.relogio, 0, 'f', 2);
    danfe::releaseIdleServerSessions();
  } catch (const danfe::Failure& failure) {
    QTextStream(stderr) << failure.message() << "\n";
    return 1;
  }
  return 0;
}
