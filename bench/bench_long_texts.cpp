// Prints invoices whose customer name, product description or additional data is 100 KB long
// through the danfe-pdf program, and gives the wall time, processor time and peak memory of
// each run.  Long texts must cost their length, not its square.
// Usage: bench_long_texts [kilobytes]
#include "demodata/erp_builder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

using namespace danfe;

struct LongText {
  int32_t link;
  const char* what;
};

constexpr LongText kCases[] = {
    {1, "nome do cliente"}, {2, "descrição do produto"}, {3, "dados adicionais"}};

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

void buildDatabase(const QString& path, const QString& text) {
  ErpBuilder builder(path);
  builder.begin();
  builder.addStandardRows();
  builder.addCustomer(2, {{"Nome", text}});
  builder.addInvoice(1, {{"Cliente", 2}});
  builder.addItems(1, 3);
  builder.addProduct(QStringLiteral("LONGO"), {{"Descricao", text}});
  builder.addInvoice(2);
  builder.addItem(2, 1, QStringLiteral("LONGO"));
  builder.addInvoice(3, {{"DadosAdicionais", text}});
  builder.addItems(3, 3);
  for (const LongText& c : kCases) builder.updateTotals(c.link);
  builder.commit();
}

struct Measure {
  int status = -1;
  double seconds = 0;
  double cpu = 0;
  double peakMb = 0;
};

// One run of the program with its own resource usage, which wait4 gives per child.
Measure runOnce(const QString& program, const QStringList& arguments) {
  std::vector<QByteArray> texts{QFile::encodeName(program)};
  for (const QString& argument : arguments) texts.push_back(QFile::encodeName(argument));
  std::vector<char*> argv;
  for (QByteArray& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  Measure measure;
  QElapsedTimer timer;
  timer.start();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return measure;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  measure.seconds = timer.nsecsElapsed() / 1e9;
  measure.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  measure.cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  measure.peakMb = usage.ru_maxrss / 1024.0;
  return measure;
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
  const QString database = folder.filePath(QStringLiteral("longos.db"));
  buildDatabase(database, longText(kilobytes));
  int failures = 0;
  for (const LongText& c : kCases) {
    const QString pdf = folder.filePath(QStringLiteral("nota%1.pdf").arg(c.link));
    const Measure m =
        runOnce(program, {database + QStringLiteral(";%1;5.20.001").arg(c.link), pdf});
    out() << QStringLiteral("%1 KB de %2: saída %3, %4 s (CPU %5 s), pico de memória %6 MB\n")
                 .arg(kilobytes)
                 .arg(QString::fromUtf8(c.what), -21)
                 .arg(m.status)
                 .arg(m.seconds, 0, 'f', 3)
                 .arg(m.cpu, 0, 'f', 3)
                 .arg(m.peakMb, 0, 'f', 1);
    out().flush();
    if (m.status != 0) ++failures;
  }
  return failures ? 1 : 0;
}
