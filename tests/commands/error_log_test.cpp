#include "demodata/nfe_xml_sample.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace danfe {
namespace {

constexpr uid_t kNobody = 65534;

// A run the error path logs at once, without a server: a URI holding a password is refused.
const QString kRefusedServer = QStringLiteral("postgresql://erp:Senha@127.0.0.1:1/erp;1;x");

// A copy of danfe-pdf laid out as an installed program (bin beside share/danfe), so that its
// error log goes to the state folder this test owns.  Run by root, the copy runs as nobody:
// root reads a file whatever its mode, and a log its user may only write would not show
// whether it is truncated.
class InstalledCopy {
 public:
  InstalledCopy() {
    QDir(base_.path()).mkpath(QStringLiteral("bin"));
    QDir(base_.path()).mkpath(QStringLiteral("share/danfe"));
    QDir(base_.path()).mkpath(QStringLiteral("state/danfe/LOGs"));
    QFile::copy(test::builtProgram("danfe-pdf"), program());
    for (const QString& folder :
         {QString(), QStringLiteral("bin"), QStringLiteral("state"), QStringLiteral("state/danfe"),
          QStringLiteral("state/danfe/LOGs")})
      giveToRunner(base_.file(folder), 0755);
    giveToRunner(program(), 0755);
  }

  QString file(const QString& name) const { return base_.file(name); }
  QString program() const { return base_.file(QStringLiteral("bin/danfe-pdf")); }
  QString log() const { return base_.file(QStringLiteral("state/danfe/LOGs/Log_Err.txt")); }

  // A file the run may read or write, as its runner's.
  void giveToRunner(const QString& path, mode_t mode) const {
    if (::geteuid() == 0 && ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) != 0)
      ADD_FAILURE() << "chown " << path.toStdString();
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
      ADD_FAILURE() << "chmod " << path.toStdString();
  }

  struct Run {
    int exitCode = -1;  // -1: did not end within 20 seconds
    QString err;
    qint64 milliseconds = 0;
  };
  Run run(const QStringList& arguments) const {
    QProcess process;
    process.setWorkingDirectory(base_.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), base_.file(QStringLiteral("state")));
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    if (::geteuid() == 0) {
      process.start(
          QStringLiteral("setpriv"),
          QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program()} + arguments);
    } else {
      process.start(program(), arguments);
    }
    Run result;
    if (!process.waitForFinished(20000)) {
      process.kill();
      process.waitForFinished();
      return result;
    }
    result.exitCode = process.exitCode();
    result.err = QString::fromUtf8(process.readAllStandardError());
    result.milliseconds = clock.elapsed();
    return result;
  }

 private:
  test::TempBase base_;
};

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What lies in the log's place decides only whether the reason is written there: a FIFO or a
// folder is not opened (said on stderr, at once), a log its user may write but not read keeps
// its history; the run ends with its own status either way.  A document refused (4) or whose
// output is refused (5) has its reason in the log like every failure; wrong usage has not.
TEST(ErrorLog, EveryReasonIsAppendedWhereALogCanBeAndNoRunWaitsForIt) {
  const QByteArray history = "2026/01/02 03:04:05 uma falha de antes\r\n";
  NfeSample nfce;
  nfce.model = QStringLiteral("65");
  const struct {
    const char* name;
    std::function<void(const InstalledCopy&)> logPlace;  // nothing: no log yet
    QStringList arguments;
    int exitCode;
    const char* onStderr;
    const char* logged;  // the line the log gets; nullptr when it is no file to keep
  } rows[] = {
      {"a FIFO in the log's place",
       [](const InstalledCopy& copy) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(copy.log()).constData(), 0666), 0);
         copy.giveToRunner(copy.log(), 0666);
       },
       {kRefusedServer, "saida.pdf"},
       3,
       "não é um arquivo comum",
       nullptr},
      {"a folder in the log's place",
       [](const InstalledCopy& copy) {
         QDir().mkpath(copy.log());
         copy.giveToRunner(copy.log(), 0755);
       },
       {kRefusedServer, "saida.pdf"},
       3,
       "não é um arquivo comum",
       nullptr},
      {"a log its user may write but not read",
       [&](const InstalledCopy& copy) {
         QFile log(copy.log());
         ASSERT_TRUE(log.open(QIODevice::WriteOnly));
         log.write(history);
         log.close();
         copy.giveToRunner(copy.log(), 0200);
       },
       {kRefusedServer, "saida.pdf"},
       3,
       "não pode conter a senha",
       "não pode conter a senha"},
      {"a missing NF-e",
       nullptr,
       {"--xml", "nada.xml", "saida.pdf"},
       3,
       "Arquivo XML não encontrado",
       "Arquivo XML não encontrado: nada.xml (danfe-pdf: saída 3)"},
      {"a refused NF-e",
       nullptr,
       {"--xml", "nfce.xml", "saida.pdf"},
       4,
       "NF-e recusada",
       "NF-e recusada"},
      {"an output that is the NF-e",
       nullptr,
       {"--xml", "nota.xml", "nota.xml"},
       5,
       "é o próprio arquivo nota.xml",
       "é o próprio arquivo nota.xml: nada foi gravado. "
       "(danfe-pdf: saída 5)"},
      {"wrong usage", nullptr, {"--xml", "nota.xml"}, 2, "Uso: danfe-pdf", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const InstalledCopy copy;
    for (const auto& [name, xml] :
         {std::pair{"nota.xml", NfeSample().xml()}, std::pair{"nfce.xml", nfce.xml()}}) {
      QFile file(copy.file(QLatin1String(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(xml);
      file.close();
      copy.giveToRunner(file.fileName(), 0644);
    }
    if (row.logPlace) row.logPlace(copy);
    const QByteArray before = QFileInfo(copy.log()).isFile() ? contentOf(copy.log()) : "";
    const InstalledCopy::Run run = copy.run(row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.err.toStdString();
    EXPECT_LT(run.milliseconds, 10000);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(row.onStderr))) << run.err.toStdString();
    if (!row.logged) {
      EXPECT_FALSE(QFileInfo(copy.log()).isFile()) << "what was there is left there";
      continue;
    }
    ::chmod(QFile::encodeName(copy.log()).constData(), 0600);
    const QByteArray after = contentOf(copy.log());
    EXPECT_TRUE(after.startsWith(before)) << "nothing the log held is lost";
    const QString added = QString::fromUtf8(after.mid(before.size()));
    if (*row.logged == '\0') {
      EXPECT_TRUE(added.isEmpty()) << added.toStdString();
    } else {
      EXPECT_TRUE(added.contains(QString::fromUtf8(row.logged))) << added.toStdString();
      EXPECT_EQ(added.count(QStringLiteral("\r\n")), 1) << added.toStdString();
    }
  }
}

}  // namespace
}  // namespace danfe
