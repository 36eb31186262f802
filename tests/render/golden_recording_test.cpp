#include "demodata/nfe_xml_sample.h"
#include "diagnostics/error_path.h"
#include "invoice/database.h"
#include "invoice/printable_invoice.h"
#include "nfexml/nfe_xml_reader.h"
#include "render/danfe_document.h"
#include "support/message_recorder.h"
#include "support/print_inputs.h"
#include "support/program_run.h"
#include "support/recording_target.h"
#include "support/temp_folder.h"
#include "support/transcript_diff.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdint>

// Every mark of the demo invoices and of two NF-e XMLs, on paper and on the preview canvas,
// against a transcript kept in the tree: one labelled line per box, line, text or bar, in whole
// twips.  A change to the code that draws must leave these files byte for byte as they are; a
// change meant to alter the sheet rewrites them (DANFE_UPDATE_GOLDEN=1) and the diff shows what
// moved.
namespace danfe {
namespace {

using test::RecordingTarget;

constexpr double kPortraitWidth = 11339;
constexpr double kPortraitHeight = 16271;
// A sheet lying sideways as the paper targets lay it out: the printable area turned, seen at
// the ratio of A4's sides so that it keeps the portrait sheet's height.
constexpr double kA4Sides = 297.0 / 210.0;
constexpr double kLandscapeWidth = kPortraitHeight * kA4Sides;
constexpr double kLandscapeHeight = kPortraitWidth * kA4Sides;
constexpr double kCanvasWidth = 12000;
constexpr double kCanvasHeight = 16500;

QString goldenFolder() { return QStringLiteral(DANFE_SOURCE_DIR "/tests/render/golden"); }

// The transcripts of one invoice's runs, each under a heading that names it.
class Transcripts {
 public:
  void add(const QString& heading, const RecordingTarget& target) {
    text_ += QStringLiteral("== ") + heading + QLatin1Char('\n') + target.transcript();
  }
  // Compares with the golden file, or rewrites it when asked; tells which pages changed and how.
  void check(const QString& name) const {
    const QString path = goldenFolder() + QLatin1Char('/') + name + QStringLiteral(".txt");
    if (qEnvironmentVariableIsSet("DANFE_UPDATE_GOLDEN")) {
      QDir().mkpath(goldenFolder());
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
      file.write(text_.toUtf8());
      return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no golden file " << path.toStdString();
    const QString recorded = QString::fromUtf8(file.readAll());
    if (recorded == text_) return;
    ADD_FAILURE() << name.toStdString()
                  << " no longer draws as recorded (DANFE_UPDATE_GOLDEN=1 records it again and "
                     "the diff shows what moved):\n"
                  << test::describeChanges(recorded, text_).toStdString();
  }

 private:
  QString text_;
};

// The operator's entries every run prints, as a confirmed main window would keep them; the
// time of departure would print the clock.
const OperatorEntries kEntries{QStringLiteral("ABC1D23"), QStringLiteral("SP"),
                               QStringLiteral("MARCA"), QStringLiteral("1 A 3"), false};

class GoldenRecordings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = new test::TempBase;
    const test::ProgramRun run =
        test::runProgram(test::builtProgram(QStringLiteral("danfe-demo-db")), {database()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  }
  static void TearDownTestSuite() {
    delete base_;
    base_ = nullptr;
  }
  static QString database() { return base_->file(QStringLiteral("demo.db")); }

  // The document of the invoice of `link`, loaded as the print command loads it.
  static DanfeDocument documentOf(int32_t link, Orientation orientation = Orientation::Portrait) {
    return DanfeDocument(test::databaseInputs(database(), link, orientation, kEntries));
  }

  // The whole paper run of the invoice of `link` in one orientation.
  static void recordPaper(int32_t link, Orientation orientation, RecordingTarget& paper) {
    EXPECT_TRUE(documentOf(link, orientation).printAll(paper).printed()) << link;
  }
  // Page `page` of the invoice of `link` as the preview shows it; answers the page count.
  static int16_t recordCanvas(int32_t link, int16_t page, RecordingTarget& canvas) {
    const PrintResult result = documentOf(link).paintPage(page, canvas);
    EXPECT_TRUE(result.printed()) << link;
    return result.pages;
  }
  // The paper run of an invoice read from an NF-e XML.
  static void recordXml(const NfeSample& sample, RecordingTarget& paper,
                        DanfeLayout layout = DanfeLayout::Erp) {
    NfeXmlReading reading = readNfeXml(sample.xml());
    ASSERT_TRUE(reading.accepted()) << reading.refusal.toStdString();
    DanfeInputs inputs;
    inputs.invoice = std::move(reading.invoice);
    inputs.emitter = Emitter(reading.emitter);
    inputs.entries = kEntries;
    inputs.erpVersion = test::kTestErpVersion;
    inputs.programVersion = test::kTestProgramVersion;
    inputs.packingListAllowed = false;
    inputs.layout = layout;
    EXPECT_TRUE(DanfeDocument(std::move(inputs)).printAll(paper).printed());
  }

  static void addLandscapeAndCanvas(int32_t link, Transcripts& transcripts) {
    RecordingTarget landscape(kLandscapeWidth, kLandscapeHeight);
    recordPaper(link, Orientation::Landscape, landscape);
    transcripts.add(QStringLiteral("paper landscape"), landscape);
    int16_t pages = 1;
    for (int16_t page = 1; page <= pages; ++page) {
      RecordingTarget canvas(kCanvasWidth, kCanvasHeight);
      pages = recordCanvas(link, page, canvas);
      transcripts.add(QStringLiteral("canvas page %1").arg(page), canvas);
    }
  }

  test::MessageRecorder recorder;

 private:
  static inline test::TempBase* base_ = nullptr;
};

// Every demo invoice on portrait paper; the sheet lying sideways and the preview canvas page by
// page for the one-page showcase and the invoice of four sheets, which between them reach every
// block those layouts place differently.
TEST_F(GoldenRecordings, EveryDemoInvoiceDrawsAsRecorded) {
  for (const int32_t link : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) {
    SCOPED_TRACE(link);
    Transcripts transcripts;
    RecordingTarget portrait(kPortraitWidth, kPortraitHeight);
    recordPaper(link, Orientation::Portrait, portrait);
    transcripts.add(QStringLiteral("paper portrait"), portrait);
    if (link == 1 || link == 3) addLandscapeAndCanvas(link, transcripts);
    transcripts.check(QStringLiteral("demo_%1").arg(link, 2, 10, QLatin1Char('0')));
    EXPECT_TRUE(recorder.texts().isEmpty())
        << recorder.texts().join(QLatin1Char('\n')).toStdString();
  }
}

// The XML path fills the same record: goods, services and installments, and a test-environment
// document with its mark, drawn as recorded.
TEST_F(GoldenRecordings, XmlInvoicesDrawAsRecorded) {
  NfeSample mixed;
  mixed.goods = 27;
  mixed.services = 2;
  mixed.installments = 3;
  mixed.volumes = 2;
  NfeSample homologation;
  homologation.tpAmb = 2;
  homologation.recipient = NfeSample::Recipient::Cpf;
  homologation.carrier = false;
  const std::pair<const char*, const NfeSample*> cases[] = {{"xml_mixed", &mixed},
                                                            {"xml_homologation", &homologation}};
  for (const auto& [name, sample] : cases) {
    Transcripts transcripts;
    RecordingTarget paper(kPortraitWidth, kPortraitHeight);
    recordXml(*sample, paper);
    transcripts.add(QStringLiteral("paper portrait"), paper);
    transcripts.check(QString::fromLatin1(name));
  }
}

// The national layout beside the ERP's: one sheet with the bill, a note over many sheets, a
// note on security paper, a test note and a cancelled one, one on a sheet lying sideways, and
// an ERP invoice of the database.
TEST_F(GoldenRecordings, NationalLayoutDrawsAsRecorded) {
  NfeSample portrait;
  portrait.installments = 3;
  NfeSample sheets;
  sheets.goods = 80;
  sheets.services = 2;
  sheets.installments = 30;
  NfeSample contingency;
  contingency.protocol = false;
  contingency.tpEmis = 5;
  contingency.dhCont = QStringLiteral("2026-07-15T09:58:00-03:00");
  contingency.xJust = QStringLiteral("SEFAZ FORA DO AR");
  NfeSample homologation;
  homologation.tpAmb = 2;
  NfeSample cancelled;
  cancelled.events = {NfeSampleEvent{}};
  const std::pair<const char*, const NfeSample*> cases[] = {
      {"national_portrait", &portrait},
      {"national_sheets", &sheets},
      {"national_contingency", &contingency},
      {"national_homologation", &homologation},
      {"national_cancelled", &cancelled}};
  for (const auto& [name, sample] : cases) {
    Transcripts transcripts;
    RecordingTarget paper(kPortraitWidth, kPortraitHeight);
    recordXml(*sample, paper, DanfeLayout::National);
    transcripts.add(QStringLiteral("paper portrait"), paper);
    transcripts.check(QString::fromLatin1(name));
  }
  // A sheet lying sideways, laid out for it at full size: the stub at its side, a full bill.
  NfeSample landscape;
  landscape.goods = 60;
  landscape.installments = 24;
  Transcripts sideways;
  RecordingTarget lying(kPortraitHeight, kPortraitWidth);
  recordXml(landscape, lying, DanfeLayout::National);
  sideways.add(QStringLiteral("paper landscape"), lying);
  sideways.check(QStringLiteral("national_landscape"));
  Transcripts database;
  RecordingTarget paper(kPortraitWidth, kPortraitHeight);
  DanfeInputs inputs =
      test::databaseInputs(GoldenRecordings::database(), 3, Orientation::Portrait, kEntries);
  inputs.layout = DanfeLayout::National;
  EXPECT_TRUE(DanfeDocument(std::move(inputs)).printAll(paper).printed());
  database.add(QStringLiteral("paper portrait"), paper);
  database.check(QStringLiteral("national_demo_03"));
}

// The national layout's type stays at the rules' minimums upright and sideways, however long the
// texts: the products table's captions 5 pt or more, every other text 6 pt or more (a long one
// wraps rather than shrinking further); "DANFE" bold at 12 pt or more, and the number, series,
// sheet and the entry/exit digit bold at 10 pt or more.
TEST_F(GoldenRecordings, NationalTypeKeepsTheRulesMinimums) {
  const QStringList tableCaptions = {
      QStringLiteral("CÓDIGO"), QStringLiteral("PRODUTO"),
      QStringLiteral("NCM/SH"), QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO"),
      QStringLiteral("O/CST"),  QStringLiteral("CFOP"),
      QStringLiteral("UN"),     QStringLiteral("QUANT"),
      QStringLiteral("VALOR"),  QStringLiteral("UNIT"),
      QStringLiteral("TOTAL"),  QStringLiteral("V."),
      QStringLiteral("DESC"),   QStringLiteral("BC"),
      QStringLiteral("ICMS"),   QStringLiteral("IPI"),
      QStringLiteral("ALÍQ.")};
  const QRegularExpression identification(QStringLiteral("^(Nº |SÉRIE |FOLHA |[01]$)"));
  NfeSample fullest;
  fullest.longTexts = true;
  fullest.installments = 24;
  fullest.services = 2;
  for (const bool sideways : {false, true}) {
    SCOPED_TRACE(sideways ? "sideways" : "upright");
    RecordingTarget paper(sideways ? kPortraitHeight : kPortraitWidth,
                          sideways ? kPortraitWidth : kPortraitHeight);
    recordXml(fullest, paper, DanfeLayout::National);
    int identified = 0;
    for (const test::Mark& text : paper.texts()) {
      const double smallest = tableCaptions.contains(text.text) ? 5 : 6;
      EXPECT_GE(text.fontSize, smallest) << text.text.toStdString();
      if (text.text == QLatin1String("DANFE")) {
        EXPECT_TRUE(text.bold && text.fontSize >= 12);
      }
      if (!identification.match(text.text).hasMatch() || text.fontSize < 10) continue;
      EXPECT_TRUE(text.bold) << text.text.toStdString();
      ++identified;
    }
    EXPECT_GE(identified, 4 * paper.pages()) << "number, series, sheet and digit on every sheet";
  }
}

// The marks of a note without fiscal value lie beneath all else: on every sheet of both
// layouts they are the first marks drawn, in the light grey, and nothing else is grey.
TEST_F(GoldenRecordings, SheetMarksAreDrawnFirstInTheLightGrey) {
  struct Case {
    const char* name;
    bool testEnvironment;
    bool cancelled;
    QStringList marks;
  };
  const Case cases[] = {
      {"test environment", true, false, {QStringLiteral("SEM VALOR FISCAL")}},
      {"cancelled", false, true, {QStringLiteral("NF-e CANCELADA")}},
      {"both", true, true, {QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("NF-e CANCELADA")}},
  };
  for (const Case& c : cases) {
    for (const DanfeLayout layout : {DanfeLayout::National, DanfeLayout::Erp}) {
      SCOPED_TRACE(std::string(c.name) + (layout == DanfeLayout::Erp ? " erp" : " national"));
      NfeSample sample;
      sample.goods = 80;
      sample.tpAmb = c.testEnvironment ? 2 : 1;
      if (c.cancelled) sample.events = {NfeSampleEvent{}};
      RecordingTarget paper(kPortraitWidth, kPortraitHeight);
      recordXml(sample, paper, layout);
      ASSERT_GT(paper.pages(), 1);
      QList<QStringList> firstOnPage(paper.pages());
      QList<bool> othersDrawn(paper.pages(), false);
      for (const test::Mark& mark : paper.marks()) {
        const qsizetype page = mark.page - 1;
        if (mark.shaded) {
          EXPECT_FALSE(othersDrawn.at(page))
              << mark.text.toStdString() << " over sheet " << mark.page;
          firstOnPage[page] << mark.text;
        } else {
          othersDrawn[page] = true;
        }
      }
      for (const QStringList& shaded : firstOnPage) EXPECT_EQ(shaded, c.marks);
    }
  }
}

}  // namespace
}  // namespace danfe
