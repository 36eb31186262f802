// Prints invoices whose customer name, product description or additional data is 100 KB long
// through the danfe-pdf program, then words without a blank of 100 KB and 1 MB in the product
// description and the additional data, from the database and from an NF-e XML, and gives the
// wall time, processor time and peak memory of each run.  Long texts must cost their length,
// not its square.
// Usage: bench_long_texts [kilobytes]
#include "child_cost.h"
#include "demodata/erp_builder.h"
#include "demodata/nfe_xml_sample.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <iterator>
#include <vector>

namespace {

using namespace danfe;

struct LongText {
  int32_t link;
  const char* what;
};

constexpr LongText kCases[] = {
    {1, "nome do cliente"}, {2, "descrição do produto"}, {3, "dados adicionais"}};
constexpr int kWordKilobytes[] = {100, 1024};
// The invoices of the words without a blank: their description and additional data.
constexpr int32_t kWordLinks = 10;

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

// Words of varied width up to the size asked for, as a careless import would store them.
QString longText(int kilobytes) {
  QString text;
  for (int i = 0; text.size() < kilobytes * 1024; ++i)
    text += QStringLiteral("PALAVRA%1 ").arg(i % 997);
  text.truncate(kilobytes * 1024);
  return text;
}

// One word of varied letters, as a pasted code or a broken import would store it.
QString longWord(int kilobytes) {
  return QStringLiteral("XQZKWmiilABC0123").repeated(kilobytes * 64);
}

void addLongTexts(ErpBuilder& builder, int32_t link, const QString& text) {
  const QString product = QStringLiteral("LONGO%1").arg(link);
  builder.addProduct(product, {{"Descricao", text}});
  builder.addInvoice(link);
  builder.addItem(link, 1, product);
  builder.addInvoice(link + 1, {{"DadosAdicionais", text}});
  builder.addItems(link + 1, 3);
  builder.updateTotals(link);
  builder.updateTotals(link + 1);
}

void buildDatabase(const QString& path, const QString& text) {
  ErpBuilder builder(path);
  builder.begin();
  builder.addStandardRows();
  builder.addCustomer(2, {{"Nome", text}});
  builder.addInvoice(1, {{"Cliente", 2}});
  builder.addItems(1, 3);
  for (const LongText& c : kCases) builder.updateTotals(c.link);
  addLongTexts(builder, 2, text);
  for (int32_t i = 0; i < int32_t(std::size(kWordKilobytes)); ++i)
    addLongTexts(builder, kWordLinks + 2 * i, longWord(kWordKilobytes[i]));
  builder.commit();
}

QString writeXml(const QString& path, const NfeSample& sample) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(sample.xml()) < 0) return {};
  return path;
}

struct Measure {
  int status = -1;
  double seconds = 0;
  double cpu = 0;
  double peakMb = 0;
};

// One run of the program, timed, with its own resource usage.
Measure runOnce(const QString& program, const QStringList& arguments) {
  QElapsedTimer timer;
  timer.start();
  const bench::ChildCost cost = bench::runChild(program, arguments, QStringLiteral("/dev/null"));
  return {cost.status, timer.nsecsElapsed() / 1e9, cost.cpuSeconds, cost.peakMegabytes};
}

struct Case {
  QString what;
  QStringList arguments;
};

// Every run: the texts with blanks from the database, then each word without a blank in the
// product description and the additional data, from the database and from an XML.
std::vector<Case> cases(const QDir& folder, int kilobytes) {
  const QString database = folder.filePath(QStringLiteral("longos.db"));
  buildDatabase(database, longText(kilobytes));
  const auto fromDatabase = [&](int32_t link) {
    return QStringList{database + QStringLiteral(";%1;5.20.001").arg(link),
                       folder.filePath(QStringLiteral("nota%1.pdf").arg(link))};
  };
  std::vector<Case> all;
  for (const LongText& c : kCases)
    all.push_back({QStringLiteral("%1 KB de %2").arg(kilobytes).arg(QString::fromUtf8(c.what)),
                   fromDatabase(c.link)});
  for (int32_t i = 0; i < int32_t(std::size(kWordKilobytes)); ++i) {
    const int size = kWordKilobytes[i];
    const QString word = longWord(size);
    NfeSample product;
    product.itemInfo = word;
    NfeSample additional;
    additional.infCpl = word;
    const QString name = QStringLiteral("palavra de %1 KB").arg(size);
    all.push_back(
        {name + QStringLiteral(" na descrição (banco)"), fromDatabase(kWordLinks + 2 * i)});
    all.push_back({name + QStringLiteral(" nos dados adicionais (banco)"),
                   fromDatabase(kWordLinks + 2 * i + 1)});
    const QString pdf = folder.filePath(QStringLiteral("xml.pdf"));
    all.push_back(
        {name + QStringLiteral(" em infAdProd (XML)"),
         {QStringLiteral("--xml"),
          writeXml(folder.filePath(QStringLiteral("produto%1.xml").arg(size)), product), pdf}});
    all.push_back(
        {name + QStringLiteral(" em infCpl (XML)"),
         {QStringLiteral("--xml"),
          writeXml(folder.filePath(QStringLiteral("dados%1.xml").arg(size)), additional), pdf}});
  }
  return all;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int kilobytes = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100;
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/danfe-pdf");
  if (!QFileInfo(program).isExecutable()) {
    out() << "danfe-pdf não encontrado ao lado do benchmark\n";
    return 1;
  }
  QTemporaryDir folder;
  int failures = 0;
  for (const Case& c : cases(QDir(folder.path()), kilobytes)) {
    const Measure m = runOnce(program, c.arguments);
    out() << QStringLiteral("%1: saída %2, %3 s (CPU %4 s), pico de memória %5 MB\n")
                 .arg(c.what, -46)
                 .arg(m.status)
                 .arg(m.seconds, 0, 'f', 3)
                 .arg(m.cpu, 0, 'f', 3)
                 .arg(m.peakMb, 0, 'f', 1);
    out().flush();
    if (m.status != 0) ++failures;
  }
  return failures ? 1 : 0;
}
