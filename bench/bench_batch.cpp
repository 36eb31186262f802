// Prints one-item NF-e XMLs (500 unless told) with danfe-pdf twice: all in one process
// (--lote) and one process per file (--xml).  Gives the processor time per DANFE and the peak
// memory of each way, and the batch's peak for a tenth of the files beside the whole run: a
// batch whose memory is flat has about the same peak for both.
// Usage: bench_batch [files]
//        bench_batch --xmls FOLDER [files]   (only writes the XMLs and lista.txt, their list,
//                                             for timing danfe-pdf by hand)
#include "child_cost.h"
#include "demodata/nfe_xml_sample.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

namespace {

using namespace danfe;
using bench::ChildCost;
using bench::runChild;

constexpr int kDefaultFiles = 500;

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

// `files` one-item NF-e XMLs of their own numbers (so, their own keys) in `folder`, and
// lista.txt naming them one a line; answers the XMLs.
QStringList writeXmls(const QString& folder, int files) {
  QStringList names;
  NfeSample sample;
  for (int n = 1; n <= files; ++n) {
    sample.number = n;
    QFile xml(QDir(folder).filePath(QStringLiteral("nota%1.xml").arg(n, 4, 10, QLatin1Char('0'))));
    if (!xml.open(QIODevice::WriteOnly) || xml.write(sample.xml()) <= 0) return {};
    names << xml.fileName();
  }
  QFile list(QDir(folder).filePath(QStringLiteral("lista.txt")));
  if (!list.open(QIODevice::WriteOnly) || list.write((names.join('\n') + '\n').toUtf8()) <= 0)
    return {};
  return names;
}

void printCost(const QString& label, int files, double cpuSeconds, double wallSeconds,
               double peakMegabytes) {
  out() << QStringLiteral("%1 %2 notas: CPU por DANFE %3 ms, parede %4 s, pico de memória %5 MB\n")
               .arg(label, -22)
               .arg(files, 4)
               .arg(cpuSeconds * 1000 / files, 0, 'f', 1)
               .arg(wallSeconds, 0, 'f', 2)
               .arg(peakMegabytes, 0, 'f', 1);
}

// The first `files` of the list in one batch process; false when it did not print them all.
bool benchBatch(const QString& program, const QString& folder, const QStringList& xmls, int files) {
  const QString list = QDir(folder).filePath(QStringLiteral("lista-%1.txt").arg(files));
  QFile listFile(list);
  if (!listFile.open(QIODevice::WriteOnly) ||
      listFile.write((xmls.mid(0, files).join('\n') + '\n').toUtf8()) <= 0)
    return false;
  listFile.close();
  QElapsedTimer wall;
  wall.start();
  const ChildCost cost = runChild(
      program, {QStringLiteral("--lote"), QDir(folder).filePath(QStringLiteral("lote")), "-"},
      list);
  if (cost.status != 0) {
    out() << "danfe-pdf --lote terminou com " << cost.status << "\n";
    return false;
  }
  printCost(QStringLiteral("um processo (--lote)"), files, cost.cpuSeconds,
            wall.nsecsElapsed() / 1e9, cost.peakMegabytes);
  return true;
}

void benchProcesses(const QString& program, const QString& folder, const QStringList& xmls) {
  double cpu = 0;
  double peak = 0;
  QElapsedTimer wall;
  wall.start();
  for (const QString& xml : xmls) {
    const QString pdf = QDir(folder).filePath(QStringLiteral("processo.pdf"));
    const ChildCost cost =
        runChild(program, {QStringLiteral("--xml"), xml, pdf}, QStringLiteral("/dev/null"));
    if (cost.status != 0) {
      out() << "danfe-pdf --xml terminou com " << cost.status << "\n";
      return;
    }
    cpu += cost.cpuSeconds;
    peak = std::max(peak, cost.peakMegabytes);
  }
  printCost(QStringLiteral("um processo por nota"), int(xmls.size()), cpu,
            wall.nsecsElapsed() / 1e9, peak);
}

int filesAsked(const QStringList& arguments, qsizetype at) {
  return arguments.size() > at ? std::max(1, arguments.at(at).toInt()) : kDefaultFiles;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() >= 3 && arguments.at(1) == QStringLiteral("--xmls")) {
    QDir().mkpath(arguments.at(2));
    return writeXmls(arguments.at(2), filesAsked(arguments, 3)).isEmpty() ? 1 : 0;
  }
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/danfe-pdf");
  if (!QFileInfo(program).isExecutable()) {
    out() << "danfe-pdf não encontrado ao lado do benchmark\n";
    return 1;
  }
  const int files = filesAsked(arguments, 1);
  QTemporaryDir folder;
  const QStringList xmls = writeXmls(folder.path(), files);
  if (xmls.isEmpty()) return 1;
  if (!benchBatch(program, folder.path(), xmls, std::max(1, files / 10)) ||
      !benchBatch(program, folder.path(), xmls, files))
    return 1;
  benchProcesses(program, folder.path(), xmls);
  out().flush();
  return 0;
}
