// Renders the DANFE of a 60-item and a 1 000-item invoice to PDF: in this process (pages per
// second) and through the danfe-pdf program (wall time and peak memory of the whole process);
// and the DANFE of a 990-item NF-e XML (the most an NF-e may have) through danfe-pdf --xml.
// Usage: bench_render [rounds]
//        bench_render --banco ARQUIVO.db   (only writes the database, for timing danfe-pdf by hand)
//        bench_render --xml ARQUIVO.xml    (only writes the 990-item NF-e, likewise)
#include "demodata/erp_builder.h"
#include "demodata/nfe_xml_sample.h"
#include "diagnostics/error_path.h"
#include "invoice/printable_invoice.h"
#include "render/danfe_document.h"
#include "render/pdf_output.h"
#include "session/invoice_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

using namespace danfe;

struct Invoice {
  int32_t link;
  int items;
};

constexpr Invoice kInvoices[] = {{60, 60}, {1000, 1000}};
constexpr int kLargestNfe = 990;

// Processor time of this process, or of its finished children: steadier than the wall clock
// on a busy machine.
double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

void buildDatabase(const QString& path) {
  ErpBuilder builder(path);
  builder.begin();
  builder.addStandardRows();
  for (const Invoice& invoice : kInvoices) {
    builder.addInvoice(invoice.link);
    builder.addItems(invoice.link, invoice.items);
    builder.updateTotals(invoice.link);
  }
  builder.commit();
}

// One print run to a PDF file, from a fresh load as the print command does; answers the
// sheets drawn.
int renderOnce(InvoiceSession& session, const QString& pdf) {
  std::optional<DanfeInputs> inputs = session.reloadForPrint(Orientation::Portrait);
  if (!inputs) return 0;
  const DanfeDocument document(std::move(*inputs));
  const PdfRendering rendering = renderPdf(document, QStringLiteral("bench_render"));
  QFile file(pdf);
  if (!rendering.result.reachedEnd() || !file.open(QIODevice::WriteOnly) ||
      file.write(rendering.pdf) != rendering.pdf.size())
    return 0;
  const PrintResult& result = rendering.result;
  return result.pages + (result.packingList ? 1 : 0);
}

bool writeLargestNfe(const QString& path) {
  NfeSample sample;
  sample.goods = kLargestNfe;
  sample.installments = 12;
  sample.volumes = 2;
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(sample.xml()) > 0;
}

void benchInProcess(const QString& database, const QString& folder, int rounds) {
  for (const Invoice& invoice : kInvoices) {
    InvoiceSession session(
        {.source = database, .link = invoice.link, .erpVersion = {}, .options = {}},
        InvoiceSession::Access::ReadOnly);
    const QString pdf = folder + QStringLiteral("/inprocess-%1.pdf").arg(invoice.link);
    renderOnce(session, pdf);  // warm-up: fonts, emitter, caches
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    int sheets = 0;
    for (int i = 0; i < rounds; ++i) sheets += renderOnce(session, pdf);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    out() << QStringLiteral(
                 "em processo  %1 itens: %2 folhas, por execução %3 s (CPU %4 s), %5 folhas/s "
                 "(%6 por s de CPU), PDF %7 KB\n")
                 .arg(invoice.items, 5)
                 .arg(sheets / rounds)
                 .arg(seconds / rounds, 0, 'f', 4)
                 .arg(cpu / rounds, 0, 'f', 4)
                 .arg(sheets / seconds, 0, 'f', 1)
                 .arg(sheets / cpu, 0, 'f', 1)
                 .arg(QFileInfo(pdf).size() / 1024);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  out() << QStringLiteral("em processo  pico de memória: %1 MB\n")
               .arg(usage.ru_maxrss / 1024.0, 0, 'f', 1);
}

// Best wall and processor time of `rounds` runs of the program; false when a run fails.
bool timeProgram(const QString& program, const QString& label, const QStringList& arguments,
                 int rounds) {
  double best = 1e9;
  double bestCpu = 1e9;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    const int status = QProcess::execute(program, arguments);
    best = std::min(best, timer.nsecsElapsed() / 1e9);
    bestCpu = std::min(bestCpu, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore);
    if (status != 0) {
      out() << "danfe-pdf falhou com " << status << "\n";
      return false;
    }
  }
  out() << QStringLiteral("danfe-pdf    %1: melhor de %2 execuções %3 s (CPU %4 s)\n")
               .arg(label)
               .arg(rounds)
               .arg(best, 0, 'f', 3)
               .arg(bestCpu, 0, 'f', 3);
  return true;
}

// The peak of the largest child so far.
void printChildrenPeak(const QString& label) {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  out() << QStringLiteral("danfe-pdf    pico de memória (%1): %2 MB\n")
               .arg(label)
               .arg(usage.ru_maxrss / 1024.0, 0, 'f', 1);
}

// The whole program, start-up included.  The XML runs first, so that its peak is its own.
void benchProgram(const QString& database, const QString& folder, int rounds) {
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/danfe-pdf");
  if (!QFileInfo(program).isExecutable()) {
    out() << "danfe-pdf não encontrado ao lado do benchmark: medição do programa omitida\n";
    return;
  }
  const QString xml = folder + QStringLiteral("/nfe-990.xml");
  if (!writeLargestNfe(xml)) return;
  const QStringList xmlArguments{QStringLiteral("--xml"), xml,
                                 folder + QStringLiteral("/programa-xml.pdf")};
  if (!timeProgram(program, QStringLiteral("XML de %1 itens").arg(kLargestNfe), xmlArguments,
                   rounds))
    return;
  printChildrenPeak(QStringLiteral("XML"));
  for (const Invoice& invoice : kInvoices) {
    const QString pdf = folder + QStringLiteral("/programa-%1.pdf").arg(invoice.link);
    const QStringList arguments{database + QStringLiteral(";%1;5.20.001").arg(invoice.link), pdf};
    if (!timeProgram(program, QStringLiteral("%1 itens").arg(invoice.items, 5), arguments, rounds))
      return;
  }
  printChildrenPeak(QStringLiteral("maior processo"));
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc == 3 && QByteArray(argv[1]) == "--banco") {
    buildDatabase(QString::fromLocal8Bit(argv[2]));
    return 0;
  }
  if (argc == 3 && QByteArray(argv[1]) == "--xml")
    return writeLargestNfe(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
  const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
  QTemporaryDir folder;
  const QString database = folder.filePath(QStringLiteral("bench.db"));
  buildDatabase(database);
  benchProgram(database, folder.path(), rounds);
  benchInProcess(database, folder.path(), rounds);
  out().flush();
  return 0;
}
