#include "render/formats.h"
#include "support/erp_fixture.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace danfe {
namespace {

const QString kMascaraChave = QStringLiteral("@@.@@@@.@@.@@@.@@@/@@@@-@@.@@.@@@.@@@@@@@@@.@@@.@@@.@@@-@");

struct Outcome {
  int exitCode = -1;
  QString out;
  QString err;
};

Outcome run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  Outcome result;
  if (!process.waitForFinished(60000)) return result;
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

QString danfePdf() { return QStringLiteral(DANFE_BINARY_DIR "/bin/danfe-pdf"); }

QByteArray digest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class DanfePdf : public ::testing::Test {
 protected:
  QString argument(int32_t link) const {
    return fixture.path() + QStringLiteral(";%1;5.20.001").arg(link);
  }
  QString pdf() { return fixture.base().file(QStringLiteral("saida.pdf")); }
  QString pageText(int page) {
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                QStringLiteral("-layout"), pdf(), QStringLiteral("-")})
        .out;
  }
  QString pdfInfo() { return run(QStringLiteral("pdfinfo"), {pdf()}).out; }

  test::ErpFixture fixture;
};

TEST_F(DanfePdf, TwoPageInvoiceWithPageNumbersMaskedKeyAndReadableBarcodes) {
  fixture.addInvoice(1, 26);
  const QString chave = fixture.load(1).ChaveNFe;
  ASSERT_EQ(chave.size(), 44);
  const QByteArray before = digest(fixture.path());

  const Outcome result = run(danfePdf(), {argument(1), pdf()});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(digest(fixture.path()), before) << "the database is left as it was";
  EXPECT_TRUE(pdfInfo().contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))))
      << "two DANFE pages and the packing list";
  EXPECT_TRUE(pdfInfo().contains(QStringLiteral("595 x 842 pts (A4)")));

  for (int page = 1; page <= 2; ++page) {
    const QString text = pageText(page);
    EXPECT_TRUE(text.contains(QStringLiteral("Página %1/2").arg(page))) << page;
    EXPECT_TRUE(text.contains(formatMask(chave, kMascaraChave))) << page;
    const QString prefix = fixture.base().file(QStringLiteral("pagina"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                                     QStringLiteral("-l"), QString::number(page), pdf(), prefix});
    const Outcome decoded = run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                                        prefix + QStringLiteral(".png")});
    EXPECT_EQ(decoded.out.trimmed(), chave) << "page " << page;
  }
}

TEST_F(DanfePdf, LandscapeAndDepartureOptions) {
  fixture.addInvoice(1, 2, {{"Dia", "2001-01-01"}});
  const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  ASSERT_EQ(run(danfePdf(), {argument(1), pdf()}).exitCode, 0);
  EXPECT_FALSE(pageText(1).contains(today));
  const Outcome result = run(danfePdf(), {argument(1), pdf(), QStringLiteral("--paisagem"), QStringLiteral("--saida")});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_TRUE(pdfInfo().contains(QStringLiteral("842 x 595 pts (A4)")));
  EXPECT_TRUE(pageText(1).contains(today)) << "the departure date is the day of printing";
}

TEST_F(DanfePdf, RefusalsEndWithAMessageAndTheirOwnExitCode) {
  fixture.addInvoice(1, 1);
  fixture.addInvoice(2, 1, {{"Tipo_Impressao", 2}});
  const QString missingFolder = fixture.base().file(QStringLiteral("nao/existe/saida.pdf"));
  const struct {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* message;
  } cases[] = {
      {"usage", {argument(1)}, 2, "Uso: danfe-pdf"},
      {"bad link", {fixture.path() + QStringLiteral(";um;5"), pdf()}, 2, "Linha de comando inválida"},
      {"missing database", {fixture.base().file(QStringLiteral("nada.db;1;5")), pdf()}, 3,
       "Banco de dados não encontrado"},
      {"unknown invoice", {argument(99), pdf()}, 4, "não é uma nota fiscal eletrônica"},
      {"not electronic", {argument(2), pdf()}, 4, "A nota número 000002 não é uma nota fiscal eletrônica."},
      {"unwritable output", {argument(1), missingFolder}, 5, "Não foi possível gravar o arquivo"},
  };
  const QByteArray before = digest(fixture.path());
  for (const auto& c : cases) {
    const Outcome result = run(danfePdf(), c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << c.name << ": " << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf())) << c.name;
  }
  EXPECT_EQ(digest(fixture.path()), before);
}

}  // namespace
}  // namespace danfe
