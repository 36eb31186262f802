#include "render/pdf_output.h"

#include "demodata/nfe_xml_sample.h"
#include "diagnostics/error_path.h"
#include "diagnostics/process_values.h"
#include "invoice/printable_invoice.h"
#include "nfexml/nfe_xml_reader.h"
#include "render/painter_target.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"
#include "support/pdf_tools.h"
#include "support/recording_target.h"

#include <QFile>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <functional>

namespace danfe {
namespace {

// A document drawn as danfe-pdf draws it, in parts, against the same document drawn as one
// job on one writer: every sheet must come out the same, whichever part drew it.
class PdfInParts : public ::testing::Test {
 protected:
  PdfInParts() : savedProcess_(processValues()) { fixture.openDbSistema(); }
  ~PdfInParts() override { processValues() = savedProcess_; }

  static DanfeDocument fromXml(const NfeSample& sample, int16_t orientation) {
    NfeXmlReading reading = readNfeXml(sample.xml());
    EXPECT_TRUE(reading.accepted()) << reading.refusal.toStdString();
    DanfeInputs inputs = danfeInputs(
        {std::move(reading.nota), Emitter(std::move(reading.emitente))}, processValues(), {});
    inputs.orientation = orientation;
    inputs.packingListAllowed = false;
    return DanfeDocument(std::move(inputs));
  }
  // The invoice of that link as the print loads it; add it to the fixture first.
  DanfeDocument fromDatabase(int32_t link) const {
    std::optional<PrintableInvoice> printable = loadPrintableInvoice(fixture.path(), link);
    EXPECT_TRUE(printable);
    return DanfeDocument(danfeInputs(printable ? std::move(*printable) : PrintableInvoice{},
                                     processValues(), logBaseFolder()));
  }

  // The pages of the document in parts and as one job, as rasters.
  std::pair<QList<QImage>, QList<QImage>> bothWays(const DanfeDocument& document,
                                                   const QString& name) {
    const QString inParts = fixture.base().file(name + QStringLiteral("-partes.pdf"));
    const PdfRendering rendering = renderPdf(document, QStringLiteral("danfe"));
    EXPECT_TRUE(rendering.result.printed()) << name.toStdString();
    QFile file(inParts);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(rendering.pdf) > 0);
    file.close();
    const QString whole = fixture.base().file(name + QStringLiteral("-inteiro.pdf"));
    {
      QPdfWriter writer(whole);
      setUpPdfSheet(writer);
      const auto paper = PainterTarget::forPaper(writer);
      EXPECT_TRUE(document.printAll(*paper).printed()) << name.toStdString();
    }
    return {test::pdfPageImages(inParts, 30), test::pdfPageImages(whole, 30)};
  }

  test::ErpFixture fixture;
  test::MessageRecorder recorder;

 private:
  ProcessValues savedProcess_;
};

TEST_F(PdfInParts, EverySheetIsTheSheetOfTheWholeJob) {
  NfeSample longNotes;
  longNotes.goods = 160;
  longNotes.infCpl = QStringLiteral("OBSERVACAO DO PEDIDO. ").repeated(400);
  NfeSample shortNfe;
  NfeSample manyItems;
  manyItems.goods = 160;
  const struct {
    const char* name;
    std::function<DanfeDocument()> document;
    int sheets;
  } cases[] = {
      {"one sheet, drawn whole by the first part",
       [&] { return fromXml(shortNfe, DrawingTarget::kPortrait); }, 1},
      {"seven sheets and continuation sheets of additional data",
       [&] { return fromXml(longNotes, DrawingTarget::kPortrait); }, 10},
      {"lying sideways", [&] { return fromXml(manyItems, DrawingTarget::kLandscape); }, 7},
      {"the packing list comes with the last part",
       [&] {
         fixture.addInvoice(7, 160);
         return fromDatabase(7);
       },
       8},
  };
  int n = 0;
  for (const auto& c : cases) {
    const auto [inParts, whole] = bothWays(c.document(), QString::number(++n));
    EXPECT_EQ(whole.size(), c.sheets) << c.name;
    ASSERT_EQ(inParts.size(), whole.size()) << c.name;
    for (qsizetype page = 0; page < whole.size(); ++page)
      EXPECT_TRUE(inParts[page] == whole[page]) << c.name << ", sheet " << page + 1;
  }
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join(u'\n').toStdString();
}

TEST_F(PdfInParts, EachFailureIsReportedOnceAsTheWholeJobReportsIt) {
  // An item whose discount is its whole value breaks the products block of its page: one on
  // the first part's sheets, one on the second's.
  fixture.addInvoice(8, 160);
  fixture.builder().execute(QStringLiteral(
      "UPDATE Tabela_Nota2 SET Desconto = 10, Valor = -10 WHERE Link = 8 AND Item IN (3, 140)"));
  const DanfeDocument document = fromDatabase(8);
  test::RecordingTarget whole;
  const PrintResult wholeJob = document.printAll(whole);
  const QStringList wholeReports = recorder.texts();
  recorder.clear();
  const PdfRendering inParts = renderPdf(document, QStringLiteral("danfe"));
  EXPECT_EQ(inParts.result.outcome, PrintResult::Outcome::BlockFailed);
  EXPECT_EQ(inParts.result.failedRoutine, wholeJob.failedRoutine);
  EXPECT_EQ(recorder.texts(), wholeReports);
  EXPECT_EQ(wholeReports.size(), 2) << wholeReports.join(u'\n').toStdString();
}

}  // namespace
}  // namespace danfe
