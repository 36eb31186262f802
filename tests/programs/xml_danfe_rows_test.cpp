// What the DANFE of an NF-e XML must show, one row per fault once seen: each row prints a
// made-up note through danfe-pdf --xml and reads the PDF back as a user would, with pdftotext
// and zbarimg.
#include "demodata/nfe_xml_sample.h"
#include "nfexml/nfe_xml_reader.h"
#include "support/pdf_tools.h"
#include "support/pdf_words.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace danfe {
namespace {

using test::ProgramRun;
using test::Sheets;
using test::Word;

// A text of the additional data long enough to go on over a continuation sheet.
QString continuingText() {
  QStringList words;
  for (int n = 1; n <= 1200; ++n) words << QStringLiteral("OBSERVACAO%1").arg(n);
  return words.join(QLatin1Char(' '));
}

// Whether the sheets' text, blanks and line ends simplified, shows the text, whose lines may also
// end after a hyphen or a slash.
bool shows(const QString& sheets, const QString& text) {
  QString pattern = QRegularExpression::escape(text);
  pattern.replace(QStringLiteral("\\-"), QStringLiteral("\\- ?"))
      .replace(QStringLiteral("\\/"), QStringLiteral("\\/ ?"));
  return sheets.contains(QRegularExpression(pattern));
}

// Money as the sheet prints it: "1.234,56".
Money printedMoney(const QString& text) {
  return Money::fromText(QString(text).remove(QLatin1Char('.')).replace(QLatin1Char(','), '.'));
}

// The values on the line under the last caption line that holds every caption given (earlier
// sheets show the boxes with "x-x-x-x-x").
QStringList valuesUnder(const QStringList& lines, const QStringList& captions) {
  for (qsizetype i = lines.size() - 2; i >= 0; --i) {
    if (std::all_of(captions.begin(), captions.end(),
                    [&](const QString& caption) { return lines[i].contains(caption); }))
      return lines[i + 1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
  }
  return {};
}

Money labelled(const QString& text, const char* label) {
  const QRegularExpression value(QString::fromUtf8(label) + QStringLiteral(": ([\\d.]+,\\d\\d)"));
  const QRegularExpressionMatch match = value.match(text);
  return match.hasMatch() ? printedMoney(match.captured(1)) : Money();
}

// What the printed boxes and labelled totals add up to, and the printed note's total: the goods,
// less the discount, plus ICMS ST, freight, insurance, other costs, IPI, the services and the
// additions that only the labelled line shows.
std::pair<Money, Money> printedSumAndTotal(const QStringList& pages) {
  const QStringList lines = pages.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
  const QStringList first =
      valuesUnder(lines, {"Base de Cálculo do ICMS", "Valor Total dos Produtos"});
  const QStringList second = valuesUnder(lines, {"Desconto", "Valor Total da Nota"});
  const QStringList services = valuesUnder(lines, {"Valor Total dos Serviços"});
  EXPECT_EQ(first.size(), 5);
  EXPECT_EQ(second.size(), 6);
  if (first.size() != 5 || second.size() != 6) return {};
  Money sum = printedMoney(first[4]) - printedMoney(second[0]) + printedMoney(first[3]);
  for (int i = 1; i <= 4; ++i) sum += printedMoney(second[i]);
  if (services.size() >= 3) sum += printedMoney(services[services.size() - 3]);
  const QString all = pages.join(QLatin1Char(' ')).simplified();
  for (const char* added : {"Imposto de Importação", "FCP ST", "IPI Devolvido"})
    sum += labelled(all, added);
  return {sum - labelled(all, "ICMS Desonerado"), printedMoney(second[5])};
}

void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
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
  bool landscape = false;         // the first sheet lies on its side
  bool eventFileMissing = false;  // the last --evento names no file
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class XmlDanfeRows : public ::testing::TestWithParam<Row> {
 protected:
  ProgramRun print(const NfeSample& sample, const Row& row) {
    const QString xml = base.file(QStringLiteral("nota.xml"));
    write(xml, sample.xml());
    // The ERP's layout, whose boxes the rows read; the national layout has its own table.
    QStringList arguments{QStringLiteral("--layout"), QStringLiteral("erp"),
                          QStringLiteral("--xml"), xml};
    for (std::size_t n = 0; n < row.eventFiles.size(); ++n) {
      const QString event = base.file(QStringLiteral("evento%1.xml").arg(n));
      write(event, sample.eventXml(row.eventFiles[n]));
      arguments << QStringLiteral("--evento") << event;
    }
    if (row.eventFileMissing)
      arguments << QStringLiteral("--evento") << base.file(QStringLiteral("nenhum.xml"));
    return test::runProgram(test::builtProgram(QStringLiteral("danfe-pdf")),
                            arguments + row.options + QStringList{pdf()});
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
  for (const char* text : row.shown) EXPECT_TRUE(shows(all, QString::fromUtf8(text))) << text;
  for (const char* text : row.notShown) EXPECT_FALSE(all.contains(QString::fromUtf8(text))) << text;
  const QImage sheet = test::pdfPageImages(pdf(), 10).value(0);
  EXPECT_EQ(sheet.width() > sheet.height(), row.landscape);
  const auto [sum, total] = printedSumAndTotal(pages);
  EXPECT_EQ(total, readNfeXml(sample.xml()).invoice.totals.invoiceTotal);
  EXPECT_EQ(sum, total) << sum.toPlainText().toStdString();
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

constexpr auto kWhole = NfeSampleEvent::Form::RequestAndAnswer;
constexpr auto kAnswer = NfeSampleEvent::Form::AnswerAlone;

const char* const kCancelledLine =
    "NF-e CANCELADA - Protocolo de cancelamento: 135260004799123 16/07/2026 09:15:42";

void cancelledInFile(NfeSample& s) {
  s.goods = 30;
  s.infCpl = continuingText();
  s.events = {eventOf("110111", "135", kWhole)};
}

QString anotherNotesKey() {
  NfeSample another;
  another.number = 4712;
  return another.accessKey();
}

NfeSampleEvent anotherNotesCancellation() {
  NfeSampleEvent other = eventOf("110111", "135", kWhole);
  other.key = anotherNotesKey();
  return other;
}

// A cancellation whose request and answer name different notes: one of them ours.
NfeSampleEvent mismatchedCancellation(bool requestOfAnotherNote) {
  NfeSampleEvent event = eventOf("110111", "135", kWhole);
  (requestOfAnotherNote ? event.requestKey : event.key) = anotherNotesKey();
  if (!requestOfAnotherNote) event.requestKey = NfeSample().accessKey();
  return event;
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
    {.name = "CancelledByAnEventFileGiven",
     .onEverySheet = {"NF-e CANCELADA"},
     .shown = {kCancelledLine},
     .eventFiles = {eventOf("110111", "135", kWhole), eventOf("110110", "135", kAnswer)}},
    {.name = "AnEventFileOfAnotherKeyIsRefused",
     .exitCode = 4,
     .told = {"Evento recusado: ", "não da chave desta NF-e", "evento0.xml"},
     .eventFiles = {anotherNotesCancellation()}},
    {.name = "AnEventFileWhoseRequestNamesAnotherNoteIsRefused",
     .exitCode = 4,
     .told = {"Evento recusado: o evento é da chave ", "não da chave desta NF-e"},
     .eventFiles = {mismatchedCancellation(true)}},
    {.name = "AnEventFileWhoseAnswerNamesAnotherNoteIsRefused",
     .exitCode = 4,
     .told = {"Evento recusado: o evento é da chave ", "não da chave desta NF-e"},
     .eventFiles = {mismatchedCancellation(false)}},
    {.name = "AMissingEventFileIsSaid",
     .exitCode = 3,
     .told = {"Arquivo de evento não encontrado: ", "nenhum.xml"},
     .eventFileMissing = true},
    {.name = "ACorrectionLetterIsToldAndNotPrinted",
     .change = [](NfeSample& s) { s.events = {eventOf("110110", "135", kWhole)}; },
     .notShown = {"CANCELADA", "135260004799123"},
     .told = {"carta de correção (tpEvento 110110"}},
    {.name = "AnEventOfAnotherKeyInTheFileIsRefused",
     .change = [](NfeSample& s) { s.events = {anotherNotesCancellation()}; },
     .exitCode = 4,
     .told = {"não da chave desta NF-e"}},
    {.name = "AnEventInTheFileWhoseRequestNamesAnotherNoteIsRefused",
     .change = [](NfeSample& s) { s.events = {mismatchedCancellation(true)}; },
     .exitCode = 4,
     .told = {"NF-e recusada: o evento é da chave ", "não da chave desta NF-e"}},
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
    {.name = "FreightByTheRecipientReadsCodeAndMeaning",
     .shown = {"1 - DESTINATÁRIO"},
     .notShown = {"OUTROS TOTAIS", "IBS/CBS", "LOCAL DE"}},
    {.name = "FreightOfAnEntryNoteByTheSender",
     .change =
         [](NfeSample& s) {
           s.tpNF = 0;
           s.modFrete = 0;
         },
     .shown = {"0 - REMETENTE"},
     .notShown = {"EMITENTE "}},
    {.name = "OwnTransportOfTheRecipient",
     .change = [](NfeSample& s) { s.modFrete = 4; },
     .shown = {"4 - PRÓPRIO"}},
    {.name = "AServiceHasNoIcmsAndADiscountPrintsInReais",
     .change =
         [](NfeSample& s) {
           s.services = 1;
           s.itemDiscount = Money::fromText("1.00");
         },
     .shown = {"1,00"},
     .notShown = {"%"}},
    {.name = "TotalsWithoutABoxAreLabelled",
     .change =
         [](NfeSample& s) {
           s.icmsTotals = {
               {"vTotTrib", Money::fromText("9.87")},     {"vII", Money::fromText("4.00")},
               {"vFCP", Money::fromText("0.20")},         {"vFCPST", Money::fromText("0.50")},
               {"vIPIDevol", Money::fromText("1.25")},    {"vICMSUFDest", Money::fromText("2.10")},
               {"vICMSUFRemet", Money::fromText("0.40")}, {"vFCPUFDest", Money::fromText("0.30")},
               {"vFrete", Money::fromText("7.00")},       {"vPIS", Money::fromText("0.15")},
               {"vCOFINS", Money::fromText("0.68")}};
         },
     .shown = {"Valor Aproximado dos Tributos: 9,87", "Imposto de Importação: 4,00", "FCP: 0,20",
               "FCP ST: 0,50", "IPI Devolvido: 1,25", "ICMS UF Destino: 2,10",
               "ICMS UF Remetente: 0,40", "FCP UF Destino: 0,30", "PIS: 0,15", "COFINS: 0,68"}},
    {.name = "IssqnTotalsWithoutAServiceItem",
     .change = [](NfeSample& s) { s.statedServicesTotal = Money::fromText("480.00"); },
     .shown = {"CÁLCULO DO ISSQN", "12345678", "24,00"}},
    {.name = "PickupAndDeliveryPlaces",
     .change =
         [](NfeSample& s) {
           s.pickup = true;
           s.delivery = true;
         },
     .shown = {"LOCAL DE RETIRADA: Nome: DEPOSITO RETIRADA LTDA; CNPJ/CPF: 60.701.190/0001-04; IE: "
               "244123456119; Endereço: RUA DO ARMAZEM, 900/GALPAO 3; Bairro: DISTRITO "
               "INDUSTRIAL; Município: CAMPINAS; UF: SP; CEP: 13069-000; Fone: 1932105000",
               "LOCAL DE ENTREGA: Nome: DEPOSITO ENTREGA LTDA"}},
    {.name = "AOneWordItemInformationStartsItsOwnLine",
     .change = [](NfeSample& s) { s.itemInfo = "LOTE123"; },
     .shown = {"LOTE123"},
     .notShown = {"ALGODAOLOTE123"}},
    {.name = "TaxReformTotals",
     .change = [](NfeSample& s) { s.reformTotals = true; },
     .shown = {"IBS/CBS/IS (R$): Base de Cálculo do IBS/CBS: 22,50; IBS UF: 0,23; IBS Município: "
               "0,00; IBS: 0,23; CBS: 2,03; IS: 0,00; Valor Total da NF-e com IBS/CBS/IS: 25,89"}},
    {.name = "VolumeTextsAsWritten",
     .change =
         [](NfeSample& s) {
           s.volumeTexts =
               NfeSample::VolumeTexts{QString::fromUtf8("caixa de papelão"),
                                      QStringLiteral("Marca x"), QStringLiteral("lacre 12a")};
         },
     .shown = {"caixa de papelão", "Marca x", "lacre 12a"},
     .notShown = {"MARCA X", "LACRE 12A"}},
    {.name = "TpImp2PrintsLandscape",
     .change = [](NfeSample& s) { s.tpImp = 2; },
     .shown = {"CAMISETA MALHA 0001 ALGODAO"},
     .landscape = true},
    {.name = "RetratoWinsOverTpImp2",
     .change = [](NfeSample& s) { s.tpImp = 2; },
     .options = {"--retrato"}},
    {.name = "PaisagemWinsOverTpImp1", .options = {"--paisagem"}, .landscape = true},
    {.name = "PaisagemAndRetratoTogetherAreRefused",
     .exitCode = 2,
     .told = {"Uso: danfe-pdf"},
     .options = {"--paisagem", "--retrato"}},
};

// Where the frame of the box whose caption is given ends below it on the first sheet, in points:
// the first dark row of a 150 dpi raster straight under the caption, inside the box.
double frameBottomUnder(const QString& pdf, const Word& caption) {
  constexpr double kPixelsPerPoint = 150 / 72.0;
  const QImage sheet = test::pdfPageImages(pdf, 150).value(0);
  const int x = int((caption.xMin + 20) * kPixelsPerPoint);
  for (int y = int((caption.yMax + 2) * kPixelsPerPoint); y < sheet.height(); ++y) {
    if (qGray(sheet.pixel(x, y)) < 128) return y / kPixelsPerPoint;
  }
  return sheet.height() / kPixelsPerPoint;
}

// The additional data of the ERP's layout (two lines of the fisco's, the words seven a line, the
// protocol), from a few lines through the box's ten and up to the room above the footer, to more
// than the sheet holds: the box grows with the text, every line of the first sheet lies inside
// its frame and above the footer, and what does not fit goes on, so that every word prints once,
// in order.
TEST(XmlDanfeAdditionalData, EveryLineInsideItsBoxAndAboveTheFooter) {
  // The words, and whether they go on beyond the first sheet: 45 fill the ten lines, 78 the room.
  const std::pair<int, bool> cases[] = {{20, false}, {36, false}, {45, false}, {70, false},
                                        {78, false}, {85, true},  {400, true}};
  for (const auto& [count, continues] : cases) {
    SCOPED_TRACE(count);
    test::TempBase base;
    NfeSample sample;
    QStringList words;
    for (int n = 1; n <= count; ++n) words << QStringLiteral("OBS%1").arg(n, 4, 10, QChar('0'));
    sample.infCpl = words.join(QLatin1Char(' '));
    const QString xml = base.file(QStringLiteral("nota.xml"));
    const QString pdf = base.file(QStringLiteral("nota.pdf"));
    write(xml, sample.xml());
    const ProgramRun run = test::runProgram(
        test::builtProgram(QStringLiteral("danfe-pdf")),
        {QStringLiteral("--layout"), QStringLiteral("erp"), QStringLiteral("--xml"), xml, pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const Sheets sheets = test::readSheets(pdf);
    QStringList printed;
    for (const Word& word : sheets.matching(QRegularExpression(QStringLiteral("^OBS\\d{4}$"))))
      printed << word.text;
    EXPECT_EQ(printed, words) << "every word once, in order";
    EXPECT_EQ(sheets.count(QStringLiteral("Continua")) > 0, continues);

    const auto onFirstSheet = [&](const char* text) {
      const QList<Word> found = sheets.matching(QRegularExpression(
          QLatin1Char('^') + QRegularExpression::escape(QString::fromUtf8(text)) + '$'));
      EXPECT_FALSE(found.isEmpty()) << text;
      return found.isEmpty() || found.first().page != 1 ? Word{} : found.first();
    };
    const Word caption = onFirstSheet("Complementares");
    const Word tax = onFirstSheet("Reservado");
    const Word footer = onFirstSheet("Impresso");
    const double bottom = frameBottomUnder(pdf, tax);
    EXPECT_LT(bottom, footer.yMin);
    // The frame's stroke, as the raster shows it, is known to a pixel.
    const double frame = bottom + 72 / 150.0;
    for (const Word& word : sheets.words) {
      if (word.page != 1 || word.yMin <= caption.yMax || word.xMax > tax.xMin ||
          word.yMin >= footer.yMin)
        continue;
      EXPECT_LE(word.yMax, frame) << word.text.toStdString() << " below the box's frame";
    }
    const Word protocol = onFirstSheet("Protocolo:");
    EXPECT_LE(protocol.yMax, frame) << "the protocol inside the box";
    EXPECT_LT(protocol.yMax, footer.yMin) << "the protocol above the footer";
  }
}

INSTANTIATE_TEST_SUITE_P(, XmlDanfeRows, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace danfe
