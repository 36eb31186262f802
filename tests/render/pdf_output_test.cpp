#include "render/pdf_output.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"
#include "support/pdf_tools.h"
#include "support/print_inputs.h"
#include "support/recording_target.h"

#include <QFile>

#include <gtest/gtest.h>

namespace danfe {
namespace {

class PdfOutput : public ::testing::Test {
 protected:
  DanfeDocument documentOf(int32_t link) const {
    return DanfeDocument(test::databaseInputs(fixture.path(), link));
  }
  int sheetsOf(const QByteArray& pdf, const QString& name) {
    const QString path = fixture.base().file(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();
    return static_cast<int>(test::pdfPageImages(path, 30).size());
  }

  test::ErpFixture fixture;
  test::MessageRecorder recorder;
};

// One writer draws the whole job: every DANFE sheet, then the packing list.
TEST_F(PdfOutput, OneWriterHoldsEverySheetAndThePackingList) {
  fixture.addInvoice(7, 160);
  const PdfRendering rendering = renderPdf(documentOf(7), QStringLiteral("danfe"));
  ASSERT_TRUE(rendering.result.printed());
  EXPECT_EQ(rendering.result.pages, 7);
  EXPECT_TRUE(rendering.result.packingList);
  EXPECT_EQ(sheetsOf(rendering.pdf, QStringLiteral("7.pdf")), 8);
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join(u'\n').toStdString();
}

// A block that fails is reported once, as the error path reports it, and the run says so.
TEST_F(PdfOutput, EachFailureIsReportedOnceAsTheWholeJobReportsIt) {
  // An item whose discount is its whole value breaks the products block of its page.
  fixture.addInvoice(8, 160);
  fixture.builder().execute(QStringLiteral(
      "UPDATE Tabela_Nota2 SET Desconto = 10, Valor = -10 WHERE Link = 8 AND Item IN (3, 140)"));
  const DanfeDocument document = documentOf(8);
  test::RecordingTarget whole;
  const PrintResult wholeJob = document.printAll(whole);
  const QStringList wholeReports = recorder.texts();
  recorder.clear();
  const PdfRendering pdf = renderPdf(document, QStringLiteral("danfe"));
  EXPECT_EQ(pdf.result.outcome, PrintResult::Outcome::BlockFailed);
  EXPECT_EQ(pdf.result.failedRoutine, wholeJob.failedRoutine);
  EXPECT_EQ(recorder.texts(), wholeReports);
  EXPECT_EQ(wholeReports.size(), 2) << wholeReports.join(u'\n').toStdString();
}

}  // namespace
}  // namespace danfe
