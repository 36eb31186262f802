// What the DANFE of an NF-e XML must show, one row per fault once seen: each row prints a
// made-up note through danfe-pdf --xml and reads the PDF back as a user would, with pdftotext
// and zbarimg.
#include "demodata/nfe_xml_sample.h"
#include "support/pdf_tools.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace danfe {
namespace {

using test::ProgramRun;

// A text of the additional data long enough to go on over a continuation sheet.
QString continuingText() {
  QStringList words;
  for (int n = 1; n <= 1200; ++n) words << QStringLiteral("OBSERVACAO%1").arg(n);
  return words.join(QLatin1Char(' '));
}

struct Row {
  const char* name = "";
  std::function<void(NfeSample&)> change{};
  int exitCode = 0;
  std::vector<const char*> onEverySheet{};  // each sheet shows these
  std::vector<const char*> shown{};         // some sheet shows these
  std::vector<const char*> notShown{};
  std::vector<const char*> told{};  // stderr says these
  // Every barcode of the first sheet, in any order; empty: only the key's.
  std::function<QStringList(const NfeSample&)> barcodes{};
  std::vector<NfeSampleEvent> eventFiles{};  // given with --evento
  QStringList options{};
  int sheetsAtLeast = 1;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class XmlDanfeRows : public ::testing::TestWithParam<Row> {
 protected:
  ProgramRun print(const NfeSample& sample, const Row& row) {
    const QString xml = base.file(QStringLiteral("nota.xml"));
    write(xml, sample.xml());
    QStringList arguments{QStringLiteral("--xml"), xml};
    for (std::size_t n = 0; n < row.eventFiles.size(); ++n) {
      const QString event = base.file(QStringLiteral("evento%1.xml").arg(n));
      write(event, sample.eventXml(row.eventFiles[n]));
      arguments << QStringLiteral("--evento") << event;
    }
    return test::runProgram(test::danfePdfProgram(), arguments + row.options + QStringList{pdf()});
  }

  static void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QString pdf() const { return base.file(QStringLiteral("nota.pdf")); }

  test::TempBase base;
};

TEST_P(XmlDanfeRows, PrintsWhatTheNoteHolds) {
  const Row& row = GetParam();
  NfeSample sample;
  if (row.change) row.change(sample);
  const ProgramRun run = print(sample, row);
  ASSERT_EQ(run.exitCode, row.exitCode) << run.err.toStdString();
  for (const char* text : row.told)
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(text))) << text << "\n" << run.err.toStdString();
  if (row.exitCode != 0) {
    EXPECT_FALSE(QFile::exists(pdf()));
    return;
  }
  const QStringList pages = test::pdfPageTexts(pdf());
  ASSERT_GE(pages.size(), row.sheetsAtLeast);
  // A text wrapped over lines of its box reads as one when blanks and line ends count alike.
  const QString all = pages.join(QLatin1Char('\f')).simplified();
  for (const char* text : row.onEverySheet)
    for (qsizetype page = 0; page < pages.size(); ++page)
      EXPECT_TRUE(pages[page].contains(QString::fromUtf8(text)))
          << text << " on sheet " << page + 1;
  for (const char* text : row.shown) EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
  for (const char* text : row.notShown) EXPECT_FALSE(all.contains(QString::fromUtf8(text))) << text;
  QStringList expected = row.barcodes ? row.barcodes(sample) : QStringList{sample.accessKey()};
  QStringList read = test::pdfPageBarcode(pdf(), 1).split(QLatin1Char('\n'));
  expected.sort();
  read.sort();
  EXPECT_EQ(read, expected);
}

NfeSampleEvent eventOf(const char* type, const char* status, NfeSampleEvent::Form form) {
  NfeSampleEvent event;
  event.type = QString::fromLatin1(type);
  event.cStat = QString::fromLatin1(status);
  event.form = form;
  return event;
}

constexpr auto kWhole = NfeSampleEvent::Form::ProcEvento;
constexpr auto kAnswer = NfeSampleEvent::Form::RetEvento;

const char* const kCancelledLine =
    "NF-e CANCELADA - Protocolo de cancelamento: 135260004799123 16/07/2026 09:15:42";

void cancelledInFile(NfeSample& s) {
  s.goods = 30;
  s.infCpl = continuingText();
  s.events = {eventOf("110111", "135", kWhole)};
}

void bareContingency(NfeSample& s, int type) {
  s.protocol = false;
  s.tpEmis = type;
  s.dhCont = QStringLiteral("2026-07-15T09:58:00-03:00");
  s.xJust = QStringLiteral("SEFAZ FORA DO AR DESDE AS NOVE HORAS");
}

const Row kRows[] = {
    {.name = "CancelledByAnEventInTheFile",
     .change = cancelledInFile,
     .onEverySheet = {"NF-e CANCELADA"},
     .shown = {kCancelledLine, "DADOS ADICIONAIS (CONTINUAÇÃO)"},
     .sheetsAtLeast = 3},
    {.name = "CancelledByTheAuthoritysAnswerAlone",
     .change = [](NfeSample& s) { s.events = {eventOf("110111", "155", kAnswer)}; },
     .onEverySheet = {"NF-e CANCELADA"},
     .shown = {kCancelledLine}},
    {.name = "ACancellationTheAuthorityRejectedLeavesTheNoteValid",
     .change = [](NfeSample& s) { s.events = {eventOf("110111", "573", kAnswer)}; },
     .notShown = {"CANCELADA"},
     .told = {"cancelamento (tpEvento 110111, cStat 573"}},
    {.name = "ACorrectionLetterIsToldAndNotPrinted",
     .change = [](NfeSample& s) { s.events = {eventOf("110110", "135", kWhole)}; },
     .notShown = {"CANCELADA", "135260004799123"},
     .told = {"carta de correção (tpEvento 110110"}},
    {.name = "AnEventOfAnotherKeyInTheFileIsRefused",
     .change =
         [](NfeSample& s) {
           NfeSampleEvent other = eventOf("110111", "135", kWhole);
           NfeSample another;
           another.numero = 4712;
           other.key = another.accessKey();
           s.events = {other};
         },
     .exitCode = 4,
     .told = {"não da chave desta NF-e"}},
    {.name = "SvcAnWithoutProtocolIsRefused",
     .change = [](NfeSample& s) { bareContingency(s, 6); },
     .exitCode = 4,
     .told = {"NF-e recusada: ", "SVC (tpEmis 6)"}},
    {.name = "SvcRsWithoutProtocolIsRefused",
     .change = [](NfeSample& s) { bareContingency(s, 7); },
     .exitCode = 4,
     .told = {"SVC (tpEmis 7)"}},
    {.name = "SvcWithItsProtocolPrints",
     .change =
         [](NfeSample& s) {
           bareContingency(s, 7);
           s.protocol = true;
         },
     .shown = {"Protocolo: 135260004711007", "Entrada em contingência: 15/07/2026 09:58:00"},
     .notShown = {"DANFE em contingência", "Dados da NF-e"}},
    {.name = "TheTestMarkIsOnContinuationSheets",
     .change =
         [](NfeSample& s) {
           s.protocol = false;
           s.tpAmb = 2;
           s.infCpl = continuingText();
         },
     .onEverySheet = {"SEM VALOR FISCAL"},
     .shown = {"DADOS ADICIONAIS (CONTINUAÇÃO)"},
     .notShown = {"CANCELADA"},
     .sheetsAtLeast = 2},
    {.name = "ACancelledTestNoteCarriesBothMarks",
     .change =
         [](NfeSample& s) {
           s.tpAmb = 2;
           s.events = {eventOf("110111", "135", kWhole)};
         },
     .onEverySheet = {"SEM VALOR FISCAL", "NF-e CANCELADA"}},
    {.name = "SecurityPaperCarriesTheDataBarcodeAndTheContingency",
     .change = [](NfeSample& s) { bareContingency(s, 5); },
     .shown = {"DANFE em contingência, impresso em decorrência de problemas técnicos",
               "Entrada em contingência: 15/07/2026 09:58:00",
               "Justificativa: SEFAZ FORA DO AR DESDE AS NOVE HORAS", "Dados da NF-e"},
     .notShown = {"Protocolo:"},
     .barcodes =
         [](const NfeSample& s) {
           return QStringList{s.accessKey(),
                              QStringLiteral("435457231740001100000000000236312154")};
         }},
    {.name = "SecurityFormAbroadGives99AndZeros",
     .change =
         [](NfeSample& s) {
           bareContingency(s, 2);
           s.recipient = NfeSample::Recipient::Foreign;
         },
     .shown = {"DANFE em contingência, impresso em decorrência de problemas técnicos"},
     .barcodes =
         [](const NfeSample& s) {
           return QStringList{s.accessKey(),
                              QStringLiteral("992000000000000000000000000236312153")};
         }},
    {.name = "EpecSaysItWasReceived",
     .change = [](NfeSample& s) { bareContingency(s, 4); },
     .shown =
         {"DANFE impresso em contingência - EPEC regularmente recebida pela Receita Federal do "
          "Brasil",
          "Justificativa: SEFAZ FORA DO AR DESDE AS NOVE HORAS"},
     .notShown = {"Dados da NF-e"}},
    {.name = "Layout310IsReprinted",
     .change = [](NfeSample& s) { s.version = QStringLiteral("3.10"); },
     .shown = {"Protocolo: 135260004711007", "CAMISETA MALHA 0001 ALGODAO"}},
    {.name = "Layout310KeepsTheChecks",
     .change =
         [](NfeSample& s) {
           s.version = QStringLiteral("3.10");
           s.cStat = QStringLiteral("110");
           s.xMotivo = QStringLiteral("Uso Denegado");
         },
     .exitCode = 4,
     .told = {"cStat 110 - Uso Denegado"}},
};

INSTANTIATE_TEST_SUITE_P(, XmlDanfeRows, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace danfe
