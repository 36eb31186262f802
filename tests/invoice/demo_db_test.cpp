#include "invoice/invoice.h"
#include "invoice/text_filters.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::MessageRecorder;
using test::TempBase;

// The demo database, written once by the demo program for every test of this file.
class DemoDb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pasta = new TempBase;
    QProcess demo;
    demo.start(QStringLiteral(DANFE_BINARY_DIR "/bin/danfe-demo-db"), {caminho()});
    ASSERT_TRUE(demo.waitForFinished(60000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
  }
  static void TearDownTestSuite() {
    delete pasta;
    pasta = nullptr;
  }
  static QString caminho() { return pasta->file(QStringLiteral("demo.db")); }

  Invoice carrega(int32_t link) {
    Invoice nota;
    EXPECT_TRUE(nota.load(caminho(), link, false, QStringLiteral("Item")));
    EXPECT_TRUE(recorder.texts().isEmpty())
        << "link " << link << ": " << recorder.texts().join("|").toStdString();
    recorder.clear();
    return nota;
  }

  static TempBase* pasta;
  MessageRecorder recorder;
};

TempBase* DemoDb::pasta = nullptr;

// The check the main window applies before it lets the invoice print.
// The colour/size lines of an invoice: one a grade.
int32_t gradeLines(const Invoice& nota) {
  int32_t lines = 0;
  for (const InvoiceItem& item : nota.items) lines += item.sizeColourLines.size();
  return lines;
}

bool chaveValida(const QString& chave, int32_t numero) {
  if (chave.size() != 44 || digitsOnly(chave) != chave) return false;
  int soma = 0;
  int peso = 2;
  for (qsizetype i = 42; i >= 0; --i) {
    soma += chave[i].digitValue() * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return chave[43].digitValue() == (resto < 2 ? 0 : 11 - resto) &&
         chave.mid(25, 9).toInt() == numero;
}

TEST_F(DemoDb, EveryElectronicInvoiceCarriesAValidKeyOfItsOwnNumber) {
  for (int32_t link : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) {
    const Invoice nota = carrega(link);
    EXPECT_EQ(nota.printType, 4) << link;
    EXPECT_TRUE(chaveValida(nota.accessKey, nota.number))
        << link << " " << nota.accessKey.toStdString();
  }
  EXPECT_EQ(carrega(10).printType, 2);
}

TEST_F(DemoDb, EachLinkShowsItsFeature) {
  const Invoice vitrine = carrega(1);
  EXPECT_GT(gradeLines(vitrine), 0);
  EXPECT_EQ(vitrine.installments.size(), 3);
  EXPECT_LE(vitrine.itemCount + gradeLines(vitrine), 25);  // one page
  EXPECT_GT(vitrine.carrier.code, 0);
  EXPECT_EQ(carrega(2).itemCount, 26);
  EXPECT_EQ(carrega(3).itemCount, 60);
  const Invoice serie = carrega(4);
  EXPECT_TRUE(serie.items[0].usesSerialNumbers);
  EXPECT_TRUE(serie.items[2].isCarpet);
  // Carpet sizes as the ERP stores them, digits in hundredths: printed 2,00x3,00.
  const SizeColourLine& tapete = serie.items[2].sizeColourLines[0];
  EXPECT_EQ(tapete.colour, "200");
  EXPECT_EQ(tapete.size, "300");
  EXPECT_EQ(tapete.extent, "6,00");
  EXPECT_GT(carrega(5).serviceCount, 0);
  EXPECT_EQ(carrega(7).recipient.name, "EXEMPLO TECIDOS FILIAL CAMPINAS LTDA");
  EXPECT_EQ(carrega(8).carrier.code, 0);
  EXPECT_EQ(carrega(9).joinedInvoiceNumbers, "901, 902");
  const Invoice romaneio = carrega(12);
  EXPECT_EQ(romaneio.itemCount, 20);
  EXPECT_EQ(gradeLines(romaneio), 6);
}

}  // namespace
}  // namespace danfe
