// The PDF writer of our own against the toolkit's, in the same run, pair by pair (old, new,
// old, new...): a one-item and a 990-item NF-e printed one to a process, and a batch of each,
// with the median processor time, wall time, peak memory and file size of each writer.  The
// new writer runs as danfe-pdf does; the old one is this program run again as its own child
// (--pintor), printing the same XMLs through the toolkit's PDF writer.
// Usage: bench_pdf_writers [rounds]
//        bench_pdf_writers --pintor PASTA NOTA.xml...   (the old writer: PASTA/<nome>.pdf)
#include "child_cost.h"
#include "commands/document_print.h"
#include "demodata/nfe_xml_sample.h"
#include "nfexml/nfe_xml_reader.h"
#include "paint/painter_pdf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

using namespace danfe;
using bench::ChildCost;
using bench::runChild;

constexpr int kDefaultRounds = 5;
constexpr int kBatchOfOneItem = 50;
constexpr int kBatchOfLargest = 5;

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

QString pdfNameOf(const QString& xml) {
  return QFileInfo(xml).completeBaseName() + QStringLiteral(".pdf");
}

// The old writer: each XML read as danfe-pdf reads it, drawn by the painter into the
// toolkit's PDF writer and saved whole, as danfe-pdf did before.
int printWithPainter(const QString& folder, const QStringList& xmls) {
  for (const QString& xml : xmls) {
    QFile source(xml);
    if (!source.open(QIODevice::ReadOnly)) return 3;
    NfeXmlReading reading = readNfeXml(source.readAll());
    if (!reading.accepted()) return 4;
    const DanfeDocument document(xmlDanfeInputs(std::move(reading), PrintOptions{}, Logo{}));
    const PdfRendering pdf = renderPainterPdf(document, QStringLiteral("danfe"));
    QSaveFile file(QDir(folder).filePath(pdfNameOf(xml)));
    if (!pdf.result.printed() || !file.open(QIODevice::WriteOnly) ||
        file.write(pdf.pdf) != pdf.pdf.size() || !file.commit())
      return 1;
  }
  return 0;
}

QStringList writeXmls(const QString& folder, const QString& name, int goods, int copies) {
  QStringList names;
  NfeSample sample;
  sample.goods = goods;
  for (int n = 1; n <= copies; ++n) {
    sample.number = n;
    QFile xml(QDir(folder).filePath(QStringLiteral("%1-%2.xml").arg(name).arg(n)));
    if (!xml.open(QIODevice::WriteOnly) || xml.write(sample.xml()) <= 0) return {};
    names << xml.fileName();
  }
  return names;
}

struct Figures {
  std::vector<double> cpu;
  std::vector<double> wall;
  std::vector<double> peak;
  qint64 bytes = 0;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

struct Case {
  QString label;
  QStringList xmls;
};

class Comparison {
 public:
  Comparison(QString self, QString danfePdf, QString folder)
      : self_(std::move(self)), danfePdf_(std::move(danfePdf)), folder_(std::move(folder)) {}

  bool run(const Case& c, int rounds) {
    Figures old;
    Figures ours;
    for (int round = 0; round < rounds; ++round) {
      if (!measure(self_, QStringList{QStringLiteral("--pintor"), folder("antigo")} + c.xmls,
                   old) ||
          !measure(danfePdf_, newArguments(c.xmls), ours))
        return false;
    }
    old.bytes = bytesOf(folder("antigo"), c.xmls);
    ours.bytes = bytesOf(folder("novo"), c.xmls);
    print(c.label + QStringLiteral(", antigo"), old, c.xmls.size());
    print(c.label + QStringLiteral(", novo"), ours, c.xmls.size());
    return true;
  }

 private:
  QString folder(const char* name) const { return QDir(folder_).filePath(QLatin1String(name)); }

  QStringList newArguments(const QStringList& xmls) const {
    if (xmls.size() == 1)
      return {QStringLiteral("--xml"), xmls.first(),
              QDir(folder("novo")).filePath(pdfNameOf(xmls.first()))};
    return QStringList{QStringLiteral("--lote"), folder("novo")} + xmls;
  }

  static bool measure(const QString& program, const QStringList& arguments, Figures& figures) {
    QElapsedTimer wall;
    wall.start();
    const ChildCost cost = runChild(program, arguments, QStringLiteral("/dev/null"));
    if (cost.status != 0) {
      out() << program << " terminou com " << cost.status << "\n";
      return false;
    }
    figures.cpu.push_back(cost.cpuSeconds);
    figures.wall.push_back(wall.nsecsElapsed() / 1e9);
    figures.peak.push_back(cost.peakMegabytes);
    return true;
  }

  static qint64 bytesOf(const QString& folder, const QStringList& xmls) {
    qint64 bytes = 0;
    for (const QString& xml : xmls)
      bytes += QFileInfo(QDir(folder).filePath(pdfNameOf(xml))).size();
    return bytes;
  }

  static void print(const QString& label, const Figures& figures, qsizetype documents) {
    out() << QStringLiteral("%1 CPU %2 ms, parede %3 ms, pico %4 MB, arquivo %5 KB (por DANFE)\n")
                 .arg(label, -34)
                 .arg(median(figures.cpu) * 1000 / documents, 7, 'f', 1)
                 .arg(median(figures.wall) * 1000 / documents, 7, 'f', 1)
                 .arg(median(figures.peak), 5, 'f', 1)
                 .arg(figures.bytes / 1024.0 / documents, 7, 'f', 1);
    out().flush();
  }

  QString self_;
  QString danfePdf_;
  QString folder_;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc >= 3 && QByteArray(argv[1]) == "--pintor") {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int toolkitArgc = 1;
    QGuiApplication app(toolkitArgc, argv);
    QStringList xmls;
    for (int i = 3; i < argc; ++i) xmls << QString::fromLocal8Bit(argv[i]);
    return printWithPainter(QString::fromLocal8Bit(argv[2]), xmls);
  }
  QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  const int rounds = arguments.size() > 1 ? std::max(1, arguments.at(1).toInt()) : kDefaultRounds;
  const QString danfePdf = QCoreApplication::applicationDirPath() + QStringLiteral("/danfe-pdf");
  if (!QFileInfo(danfePdf).isExecutable()) {
    out() << "danfe-pdf não encontrado ao lado do benchmark\n";
    return 1;
  }
  QTemporaryDir folder;
  QDir(folder.path()).mkpath(QStringLiteral("antigo"));
  QDir(folder.path()).mkpath(QStringLiteral("novo"));
  const QStringList one = writeXmls(folder.path(), QStringLiteral("um"), 1, kBatchOfOneItem);
  const QStringList largest =
      writeXmls(folder.path(), QStringLiteral("maior"), 990, kBatchOfLargest);
  if (one.isEmpty() || largest.isEmpty()) return 1;
  Comparison comparison(QCoreApplication::applicationFilePath(), danfePdf, folder.path());
  const Case cases[] = {
      {QStringLiteral("1 item"), one.mid(0, 1)},
      {QStringLiteral("990 itens"), largest.mid(0, 1)},
      {QStringLiteral("lote de %1 de 1 item").arg(kBatchOfOneItem), one},
      {QStringLiteral("lote de %1 de 990 itens").arg(kBatchOfLargest), largest},
  };
  for (const Case& c : cases)
    if (!comparison.run(c, rounds)) return 1;
  return 0;
}
