// The PDF of our own against the toolkit's PDF of the same paper job: every sheet rasterised at
// 150 dpi from both and compared pixel by pixel, and what independent readers get back from
// ours (qpdf's check, pdftotext's words, zbarimg's barcodes).
#include "demodata/nfe_xml_sample.h"
#include "nfexml/nfe_xml_reader.h"
#include "paint/painter_pdf.h"
#include "support/message_recorder.h"
#include "support/pdf_tools.h"
#include "support/print_inputs.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace danfe {
namespace {

constexpr int kDpi = 150;
// Two renderings of one mark differ by anti-aliasing at its edges: a pixel counts as different
// only when no pixel around it in the other sheet comes close to its shade.
constexpr int kShadeTolerance = 96;
// Different pixels allowed on a sheet: a few per text, where a glyph lands a fraction of a
// pixel off (the writers round positions differently).
constexpr int kDifferentPixelsPerSheet = 200;

bool matchedNearby(const QImage& sheet, const QImage& other, int x, int y) {
  const int shade = qGray(sheet.pixel(x, y));
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int ox = x + dx;
      const int oy = y + dy;
      if (ox < 0 || oy < 0 || ox >= other.width() || oy >= other.height()) continue;
      if (std::abs(qGray(other.pixel(ox, oy)) - shade) <= kShadeTolerance) return true;
    }
  }
  return false;
}

// Pixels of either sheet that nothing near them in the other one matches.
int differentPixels(const QImage& a, const QImage& b) {
  const QImage first = a.convertToFormat(QImage::Format_RGB32);
  const QImage second = b.convertToFormat(QImage::Format_RGB32);
  int different = 0;
  for (int y = 0; y < first.height(); ++y) {
    for (int x = 0; x < first.width(); ++x) {
      if (!matchedNearby(first, second, x, y) || !matchedNearby(second, first, x, y)) ++different;
    }
  }
  return different;
}

// A logo with a transparent corner, so that the picture and its mask both reach the sheet.
QImage testLogo() {
  QImage logo(120, 80, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  QPainter painter(&logo);
  painter.fillRect(0, 0, 90, 60, QColor(30, 60, 160));
  painter.fillRect(30, 20, 90, 60, QColor(200, 40, 40, 255));
  return logo;
}

class PdfAgainstPainter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = new test::TempBase;
    const test::ProgramRun made =
        test::runProgram(test::builtProgram(QStringLiteral("danfe-demo-db")),
                         {base_->file(QStringLiteral("demo.db"))});
    ASSERT_EQ(made.exitCode, 0) << made.out.toStdString();
  }
  static void TearDownTestSuite() {
    delete base_;
    base_ = nullptr;
  }

  static DanfeDocument databaseDocument(int32_t link, Orientation orientation) {
    return DanfeDocument(
        test::databaseInputs(base_->file(QStringLiteral("demo.db")), link, orientation));
  }

  static DanfeDocument xmlDocument(const NfeSample& sample, Orientation orientation,
                                   DanfeLayout layout = DanfeLayout::Erp) {
    NfeXmlReading reading = readNfeXml(sample.xml());
    EXPECT_TRUE(reading.accepted()) << reading.refusal.toStdString();
    DanfeInputs inputs;
    inputs.invoice = std::move(reading.invoice);
    inputs.emitter = Emitter(reading.emitter);
    inputs.erpVersion = test::kTestErpVersion;
    inputs.programVersion = test::kTestProgramVersion;
    inputs.orientation = orientation;
    inputs.layout = layout;
    inputs.packingListAllowed = false;
    inputs.logo.picture = test::savedPicture(testLogo());
    inputs.logo.width = 1800;
    inputs.logo.height = 1200;
    return DanfeDocument(std::move(inputs));
  }

  // Writes both PDFs of the document under `name`; answers the DANFE sheets of ours.
  static int16_t writeBoth(const QString& name, const DanfeDocument& document) {
    const PdfRendering ours = renderPdf(document, QStringLiteral("danfe"));
    const PdfRendering painter = renderPainterPdf(document, QStringLiteral("danfe"));
    EXPECT_TRUE(ours.result.printed()) << name.toStdString();
    EXPECT_TRUE(painter.result.printed()) << name.toStdString();
    const QString folder = base_->file(name);
    QDir().mkpath(folder);
    for (const auto& [file, bytes] : {std::pair{QStringLiteral("/ours.pdf"), &ours.pdf},
                                      std::pair{QStringLiteral("/painter.pdf"), &painter.pdf}}) {
      QFile out(folder + file);
      EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(*bytes) == bytes->size());
    }
    return ours.result.pages;
  }

  // Every sheet of both alike; qpdf finds nothing wrong with ours; zbarimg reads the key from
  // the barcode of every DANFE sheet of ours (the packing list has none).
  static void expectAlike(const QString& name, const DanfeDocument& document) {
    const int16_t danfeSheets = writeBoth(name, document);
    const QString ours = base_->file(name + QStringLiteral("/ours.pdf"));
    const QString painter = base_->file(name + QStringLiteral("/painter.pdf"));
    const QList<QImage> ourSheets = test::pdfPageImages(ours, kDpi);
    const QList<QImage> painterSheets = test::pdfPageImages(painter, kDpi);
    ASSERT_EQ(ourSheets.size(), painterSheets.size()) << name.toStdString();
    for (qsizetype sheet = 0; sheet < ourSheets.size(); ++sheet) {
      ASSERT_EQ(ourSheets[sheet].size(), painterSheets[sheet].size());
      EXPECT_LE(differentPixels(ourSheets[sheet], painterSheets[sheet]), kDifferentPixelsPerSheet)
          << name.toStdString() << ", sheet " << sheet + 1;
    }
    const test::ProgramRun check =
        test::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), ours});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("No syntax or stream encoding errors")));
    const QString key = document.inputs().invoice.accessKey;
    const QStringList rasters =
        QDir(base_->file(name))
            .entryList({QStringLiteral("ours.pdf.raster-*.pgm")}, QDir::Files, QDir::Name);
    QStringList paths;
    for (const QString& raster : rasters) paths << base_->file(name + u'/' + raster);
    const QStringList decoded =
        test::runProgram(
            QStringLiteral("zbarimg"),
            QStringList{QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                        QStringLiteral("-Scode128.enable")} +
                paths)
            .out.split(u'\n', Qt::SkipEmptyParts);
    // A contingency on security paper adds a barcode of its own beside the key's.
    EXPECT_EQ(decoded.count(key), danfeSheets) << name.toStdString();
  }

  static inline test::TempBase* base_ = nullptr;
  test::MessageRecorder recorder;
};

TEST_F(PdfAgainstPainter, EveryDemoInvoiceOnEverySheet) {
  for (const int32_t link : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12})
    expectAlike(QStringLiteral("demo%1").arg(link), databaseDocument(link, Orientation::Portrait));
  expectAlike(QStringLiteral("demo1-landscape"), databaseDocument(1, Orientation::Landscape));
}

TEST_F(PdfAgainstPainter, EverySampleNfeOnEverySheet) {
  NfeSample portrait;
  portrait.goods = 3;
  portrait.services = 1;
  portrait.installments = 3;
  expectAlike(QStringLiteral("portrait"), xmlDocument(portrait, Orientation::Portrait));
  NfeSample landscape = portrait;
  landscape.tpImp = 2;
  expectAlike(QStringLiteral("landscape"), xmlDocument(landscape, Orientation::Landscape));
  NfeSample contingency;
  contingency.tpEmis = 5;
  contingency.dhCont = QStringLiteral("2026-07-15T09:00:00-03:00");
  contingency.xJust = QStringLiteral("SEM COMUNICAÇÃO COM A SEFAZ DE ORIGEM");
  expectAlike(QStringLiteral("contingency"), xmlDocument(contingency, Orientation::Portrait));
  NfeSample homologation;
  homologation.tpAmb = 2;
  expectAlike(QStringLiteral("homologation"), xmlDocument(homologation, Orientation::Portrait));
  NfeSample longTexts;
  longTexts.longTexts = true;
  expectAlike(QStringLiteral("long-texts"), xmlDocument(longTexts, Orientation::Portrait));
  // Characters Liberation Sans lacks, in DejaVu Sans on paper as in ours.
  NfeSample fallbackFace;
  fallbackFace.firstDescription = QStringLiteral("TUBO ⌀ 25 MM ✓ → ≥ Ω Ж ⅓ ѢѢ ✓✓✓✓✓✓✓✓");
  fallbackFace.infCpl = QStringLiteral("CONFERIDO ✓ PRESSAO ≥ 10 BAR ⌀ 3/4 ✓✓✓✓✓✓✓✓✓✓✓✓ FIM");
  expectAlike(QStringLiteral("fallback-face"), xmlDocument(fallbackFace, Orientation::Portrait));
  expectAlike(QStringLiteral("fallback-face-national"),
              xmlDocument(fallbackFace, Orientation::Portrait, DanfeLayout::National));
}

TEST_F(PdfAgainstPainter, TheNationalLayoutOnEverySheet) {
  NfeSample sample;
  sample.goods = 40;
  sample.services = 1;
  sample.installments = 3;
  expectAlike(QStringLiteral("national"),
              xmlDocument(sample, Orientation::Portrait, DanfeLayout::National));
  NfeSample sideways = sample;
  sideways.tpImp = 2;
  expectAlike(QStringLiteral("national-landscape"),
              xmlDocument(sideways, Orientation::Landscape, DanfeLayout::National));
  NfeSample homologation;
  homologation.tpAmb = 2;
  expectAlike(QStringLiteral("national-homologation"),
              xmlDocument(homologation, Orientation::Portrait, DanfeLayout::National));
}

TEST_F(PdfAgainstPainter, TheLargestNfeOnEverySheetWithEveryItemFoundByPdftotext) {
  NfeSample largest;
  largest.goods = 990;
  const DanfeDocument document = xmlDocument(largest, Orientation::Portrait);
  expectAlike(QStringLiteral("largest"), document);
  const QString text =
      test::pdfPageTexts(base_->file(QStringLiteral("largest/ours.pdf"))).join(u'\n');
  for (int item = 1; item <= largest.goods; ++item)
    EXPECT_TRUE(text.contains(NfeSample::description(item))) << item;
}

}  // namespace
}  // namespace danfe
