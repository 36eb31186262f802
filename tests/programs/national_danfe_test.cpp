// The DANFE as a user reads it: made-up notes printed by danfe-pdf --xml (the national layout by
// default, the ERP's where asked), read back with pdftotext -bbox and zbarimg.
#include "demodata/nfe_xml_sample.h"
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

struct Row {
  const char* name = "";
  std::function<void(NfeSample&)> change{};
  int sheets = 1;
  std::vector<const char*> onEverySheet{};
  std::vector<const char*> onFirstSheet{};
  std::vector<const char*> shown{};  // on some sheet
  std::vector<const char*> notShown{};
  bool securityPaper = false;  // a second barcode with the note's data
  bool landscape = false;      // the sheets lie sideways
  QStringList options{};
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

QString longText() {
  QStringList words;
  for (int n = 1; n <= 900; ++n) words << QStringLiteral("OBSERVACAO%1").arg(n);
  return words.join(QLatin1Char(' '));
}

// The sample as base/nota.xml, printed by danfe-pdf --xml to base/nota.pdf.
ProgramRun printSample(const test::TempBase& base, const NfeSample& sample,
                       const QStringList& options = {}) {
  const QString xml = base.file(QStringLiteral("nota.xml"));
  QFile file(xml);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(sample.xml());
  file.close();
  return test::runProgram(test::builtProgram(QStringLiteral("danfe-pdf")),
                          QStringList{QStringLiteral("--xml"), xml} + options +
                              QStringList{base.file(QStringLiteral("nota.pdf"))});
}

class NationalDanfe : public ::testing::TestWithParam<Row> {
 protected:
  ProgramRun print(const NfeSample& sample, const QStringList& options) {
    return printSample(base, sample, options);
  }
  QString pdf() const { return base.file(QStringLiteral("nota.pdf")); }

  test::TempBase base;
};

// The first word of the text on the sheet, or nothing.
const Word* firstWord(const Sheets& sheets, int page, const QString& text) {
  for (const Word& word : sheets.words)
    if (word.page == page && word.text == text) return &word;
  return nullptr;
}

// The title of the first block under the header: the products, or the additional data.
const Word* firstBlockTitle(const Sheets& sheets, int page) {
  for (qsizetype i = 0; i + 1 < sheets.words.size(); ++i) {
    const Word& word = sheets.words.at(i);
    const QString& next = sheets.words.at(i + 1).text;
    if (word.page == page && word.text == QLatin1String("DADOS") &&
        (next == QLatin1String("DOS") || next.startsWith(QLatin1String("ADICIONAIS"))))
      return &word;
  }
  return nullptr;
}

TEST_P(NationalDanfe, ShowsEveryBlockInTheRulesOrder) {
  const Row& row = GetParam();
  NfeSample sample;
  if (row.change) row.change(sample);
  const ProgramRun run = print(sample, row.options);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const Sheets sheets = test::readSheets(pdf());
  ASSERT_EQ(sheets.pages.size(), row.sheets);
  for (const QSizeF& page : sheets.pages) EXPECT_EQ(page.width() > page.height(), row.landscape);
  for (const Word& word : sheets.words) {
    const QSizeF& page = sheets.pages.at(word.page - 1);
    EXPECT_TRUE(word.xMin >= 0 && word.yMin >= 0 && word.xMax <= page.width() &&
                word.yMax <= page.height())
        << word.text.toStdString() << " off sheet " << word.page;
  }
  const QStringList key = {sample.accessKey()};
  const QStringList pages = test::pdfPageTexts(pdf());
  for (int page = 1; page <= row.sheets; ++page) {
    SCOPED_TRACE(page);
    const QString text = pages.value(page - 1).simplified();
    for (const char* shown : {"DANFE", "CHAVE DE ACESSO", "SÉRIE", "FOLHA",
                              row.securityPaper ? "DADOS DA NF-e" : "PROTOCOLO DE AUTORIZAÇÃO"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
    EXPECT_TRUE(text.contains(QStringLiteral("FOLHA %1/%2").arg(page).arg(row.sheets)));
    for (const char* shown : row.onEverySheet) EXPECT_TRUE(text.contains(QString::fromUtf8(shown)));
    // The header is above whatever the sheet continues with.
    const Word* title = firstWord(sheets, page, QStringLiteral("DANFE"));
    ASSERT_NE(title, nullptr);
    const Word* block = firstBlockTitle(sheets, page);
    ASSERT_NE(block, nullptr);
    EXPECT_LT(title->yMax, block->yMin);
    QStringList read = test::pdfPageBarcode(pdf(), page).split(QLatin1Char('\n'));
    if (page == 1 && row.securityPaper) {
      EXPECT_EQ(read.size(), 2);
      read.removeIf([&](const QString& code) { return code != sample.accessKey(); });
    }
    EXPECT_EQ(read, key);
  }
  // The stub across the top of the first sheet, or standing along its left edge, read up the page.
  EXPECT_TRUE(pages.value(0).simplified().contains(QStringLiteral("RECEBEMOS DE")));
  const Word* stub = firstWord(sheets, 1, QStringLiteral("RECEBEMOS"));
  const Word* title = firstWord(sheets, 1, QStringLiteral("DANFE"));
  ASSERT_TRUE(stub && title);
  if (row.landscape) {
    EXPECT_LT(stub->xMax, title->xMin);
    EXPECT_GT(stub->yMax - stub->yMin, stub->xMax - stub->xMin);
  } else {
    EXPECT_LT(stub->yMax, title->yMin);
  }
  // Every other block of the first sheet in the rules' order, the totals with them.
  const QString first = sheets.pageText(1);
  qsizetype at = 0;
  for (const char* block :
       {"IDENTIFICAÇÃO DO EMITENTE", "NATUREZA DA OPERAÇÃO", "DESTINATÁRIO / REMETENTE",
        "CÁLCULO DO IMPOSTO", "TRANSPORTADOR / VOLUMES TRANSPORTADOS",
        "DADOS DOS PRODUTOS / SERVIÇOS", "DADOS ADICIONAIS"}) {
    const qsizetype found = first.indexOf(QString::fromUtf8(block), at);
    EXPECT_GE(found, at) << block;
    at = std::max(at, found);
  }
  EXPECT_TRUE(first.contains(QStringLiteral("V. TOTAL DA NOTA")));
  for (const char* shown : row.onFirstSheet)
    EXPECT_TRUE(first.contains(QString::fromUtf8(shown))) << shown;
  const QString all = pages.join(QLatin1Char(' ')).simplified();
  for (const char* text : row.shown) EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
  for (const char* hidden : row.notShown) EXPECT_FALSE(all.contains(QString::fromUtf8(hidden)));
}

// A volume's texts in the case its XML writes them, as the DANFE must print them.
void writtenVolumeTexts(NfeSample& s) {
  s.volumeTexts = NfeSample::VolumeTexts{QString::fromUtf8("caixa de papelão"),
                                         QStringLiteral("Marca x"), QStringLiteral("lacre 12a")};
}

const Row kRows[] = {
    {.name = "OneSheetWithBillAndInstallments",
     .change = [](NfeSample& s) { s.installments = 3; },
     .onFirstSheet = {"FATURA / DUPLICATAS", "Número: 4711", "Valor Líquido: R$", "0 - ENTRADA",
                      "1 - SAÍDA", "Nº 000.004.711", "SÉRIE 001", "O/CST",
                      "Consulta de autenticidade no portal nacional da NF-e"},
     .notShown = {"CÁLCULO DO ISSQN", "SEM VALOR FISCAL"}},
    {.name = "ManySheetsCarryTheHeaderAndTheProducts",
     .change =
         [](NfeSample& s) {
           s.goods = 80;
           s.services = 2;
           s.installments = 30;
           s.infCpl = longText();
         },
     .sheets = 4,
     .onFirstSheet = {"CÁLCULO DO ISSQN"},
     .shown = {"Continua na folha 3/4.", "DADOS ADICIONAIS (CONTINUAÇÃO)",
               "FATURA / DUPLICATAS (continuação): Duplicata 24: 024", "OBSERVACAO900"}},
    {.name = "SecurityPaperContingency",
     .change =
         [](NfeSample& s) {
           s.protocol = false;
           s.tpEmis = 5;
           s.dhCont = QStringLiteral("2026-07-15T09:58:00-03:00");
           s.xJust = QStringLiteral("SEFAZ FORA DO AR DESDE AS NOVE HORAS");
         },
     .onFirstSheet = {"DADOS DA NF-e",
                      "DANFE em contingência, impresso em decorrência de problemas",
                      "Justificativa: SEFAZ FORA DO AR"},
     .notShown = {"PROTOCOLO DE AUTORIZAÇÃO"},
     .securityPaper = true},
    {.name = "SecurityPaperAuthorizedSinceShowsItsProtocol",
     .change =
         [](NfeSample& s) {
           s.tpEmis = 5;
           s.dhCont = QStringLiteral("2026-07-15T09:58:00-03:00");
           s.xJust = QStringLiteral("SEFAZ FORA DO AR DESDE AS NOVE HORAS");
         },
     .onFirstSheet = {"DADOS DA NF-e",
                      "PROTOCOLO DE AUTORIZAÇÃO DE USO: 135260004711007 - 15/07/2026 10:31:07"},
     .securityPaper = true},
    {.name = "IssqnTotalsWithoutAServiceItem",
     .change = [](NfeSample& s) { s.statedServicesTotal = Money::fromText("1234.50"); },
     .onFirstSheet = {"CÁLCULO DO ISSQN", "INSCRIÇÃO MUNICIPAL", "12345678",
                      "VALOR TOTAL DOS SERVIÇOS", "1.234,50", "61,73"}},
    {.name = "PisAndCofinsOnTheLabelledTotalsLine",
     .change =
         [](NfeSample& s) {
           s.icmsTotals = {{"vPIS", Money::fromText("1234.56")},
                           {"vCOFINS", Money::fromText("5678.90")}};
         },
     .onFirstSheet = {"OUTROS TOTAIS DA NF-e (R$): PIS: 1.234,56; COFINS: 5.678,90"}},
    {.name = "TestEnvironment",
     .change =
         [](NfeSample& s) {
           s.tpAmb = 2;
           s.goods = 80;
         },
     .sheets = 2,
     .onEverySheet = {"SEM VALOR FISCAL"}},
    {.name = "Cancelled",
     .change =
         [](NfeSample& s) {
           s.goods = 80;
           s.events = {NfeSampleEvent{}};
         },
     .sheets = 2,
     .onEverySheet = {"NF-e CANCELADA"},
     .onFirstSheet = {"Protocolo de cancelamento: 135260004799123"}},
    {.name = "TpImp2PrintsOnASheetLyingSideways",
     .change =
         [](NfeSample& s) {
           s.tpImp = 2;
           s.goods = 60;
           s.installments = 3;
         },
     .sheets = 2,
     .landscape = true},
    {.name = "DocumentsMaskedAndThousandsGrouped",
     .change =
         [](NfeSample& s) {
           s.emitterCnpj = QStringLiteral("XT9CDVWJ000172");
           s.recipient = NfeSample::Recipient::Cpf;
           s.carrierCpf = QStringLiteral("12345678909");
           s.volumes = 50;
         },
     .onFirstSheet = {"XT.9CD.VWJ/0001-72", "123.456.789-09", "90010-000", "1.325", "12.825,000"}},
    {.name = "SimplesNacionalShowsTheCsosn",
     .change = [](NfeSample& s) { s.taxRegime = 1; },
     .onFirstSheet = {"O/CSOSN"}},
    {.name = "MicroEntrepreneurShowsTheCsosn",
     .change = [](NfeSample& s) { s.taxRegime = 4; },
     .onFirstSheet = {"O/CSOSN"}},
    {.name = "VolumeTextsAsWritten",
     .change = writtenVolumeTexts,
     .onFirstSheet = {"caixa de papelão", "Marca x", "lacre 12a"},
     .notShown = {"CAIXA DE PAPELÃO", "MARCA X", "LACRE 12A"}},
};

INSTANTIATE_TEST_SUITE_P(Notes, NationalDanfe, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The fullest first sheet, upright and lying sideways: every free text at its largest length,
// 24 installments, services, long additional data.  Every word is on its sheet and overlaps no
// other; each free text's words are on the sheets, in their box or after it in the additional
// data; the first sheet carries the totals and the ISSQN.
class NationalFullestSheet : public ::testing::TestWithParam<bool> {};

bool overlap(const Word& a, const Word& b) {
  const double width = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
  const double height = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
  // Lines of text touch where their boxes meet; a real overlap covers a good part of a word.
  const double smaller =
      std::min((a.xMax - a.xMin) * (a.yMax - a.yMin), (b.xMax - b.xMin) * (b.yMax - b.yMin));
  return width > 0 && height > 0 && width * height > 0.2 * smaller;
}

TEST_P(NationalFullestSheet, KeepsEveryWordOnItsSheetAndLosesNone) {
  const bool sideways = GetParam();
  test::TempBase base;
  NfeSample sample;
  sample.longTexts = true;
  sample.installments = 24;
  sample.goods = 30;
  sample.services = 2;
  sample.pickup = true;
  sample.infCpl = longText();
  sample.tpImp = sideways ? 2 : 1;
  const QString pdf = base.file(QStringLiteral("nota.pdf"));
  const ProgramRun run = printSample(base, sample);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const Sheets sheets = test::readSheets(pdf);
  ASSERT_GT(sheets.pages.size(), 1);
  for (int page = 1; page <= sheets.pages.size(); ++page) {
    SCOPED_TRACE(page);
    const QSizeF& sheet = sheets.pages.at(page - 1);
    EXPECT_EQ(sheet.width() > sheet.height(), sideways);
    QList<Word> words;
    for (const Word& word : sheets.words)
      if (word.page == page) words << word;
    for (qsizetype i = 0; i < words.size(); ++i) {
      const Word& word = words.at(i);
      EXPECT_TRUE(word.xMin >= 0 && word.yMin >= 0 && word.xMax <= sheet.width() &&
                  word.yMax <= sheet.height())
          << word.text.toStdString() << " off the sheet";
      for (qsizetype j = i + 1; j < words.size(); ++j)
        EXPECT_FALSE(overlap(word, words.at(j)))
            << word.text.toStdString() << " on " << words.at(j).text.toStdString();
    }
    EXPECT_EQ(test::pdfPageBarcode(pdf, page), sample.accessKey());
  }
  const QStringList pages = test::pdfPageTexts(pdf);
  const QString first = pages.value(0).simplified();
  for (const char* shown : {"V. TOTAL DA NOTA", "VALOR TOTAL IPI", "CÁLCULO DO ISSQN",
                            "FATURA / DUPLICATAS", "RECEBEMOS DE"})
    EXPECT_TRUE(first.contains(QString::fromUtf8(shown))) << shown;
  const QString all = pages.join(QLatin1Char(' ')).simplified();
  EXPECT_TRUE(all.contains(QStringLiteral("OBSERVACAO900")));
  const QStringList printed = all.split(QRegularExpression("[\\s,;/-]+"));
  const QRegularExpression word(QStringLiteral("\\bZ[A-Z]+\\d\\d\\b"));
  int words = 0;
  for (auto it = word.globalMatch(QString::fromUtf8(sample.xml())); it.hasNext(); ++words) {
    const QString w = it.next().captured();
    EXPECT_TRUE(printed.contains(w)) << w.toStdString();
  }
  EXPECT_GT(words, 250);
}

INSTANTIATE_TEST_SUITE_P(Orientations, NationalFullestSheet, ::testing::Bool(),
                         [](const auto& info) {
                           return std::string(info.param ? "Sideways" : "Upright");
                         });

// A large sale's values, each at the edge of its column: every one prints as one word on one
// row, clear of its neighbours, in both layouts and both orientations.
const NfeSample::Amounts kLargeSale{
    .qCom = QStringLiteral("100000.0000"),
    .vUnCom = QStringLiteral("123456.7891"),
    .vProd = QStringLiteral("12345678910.00"),
    .vBC = QStringLiteral("1851851.70"),
    .vICMS = QStringLiteral("123456.78"),
};

// A third of a unit at a price of ten decimals, whose two-decimal rounding would still give the
// line total: the quantity and the unit value print as written.
const NfeSample::Amounts kFractionSale{
    .qCom = QStringLiteral("0.3333"),
    .vUnCom = QStringLiteral("5850.5850585058"),
    .vProd = QStringLiteral("1950.00"),
    .vBC = QStringLiteral("1950.00"),
    .vICMS = QStringLiteral("351.00"),
};

struct NumbersRow {
  const char* name;
  QStringList options;
  std::vector<const char*> words;
  NfeSample::Amounts amounts = kLargeSale;
};

void PrintTo(const NumbersRow& row, std::ostream* out) { *out << row.name; }

class ProductNumbers : public ::testing::TestWithParam<NumbersRow> {};

TEST_P(ProductNumbers, AreOneWordEach) {
  const NumbersRow& row = GetParam();
  test::TempBase base;
  NfeSample sample;
  sample.goods = 3;
  sample.firstAmounts = row.amounts;
  const ProgramRun run = printSample(base, sample, row.options);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const Sheets sheets = test::readSheets(base.file(QStringLiteral("nota.pdf")));
  for (const char* expected : row.words) {
    SCOPED_TRACE(expected);
    const Word* word = firstWord(sheets, 1, QString::fromUtf8(expected));
    ASSERT_NE(word, nullptr);
    for (const Word& other : sheets.words) {
      if (&other == word || other.page != 1) continue;
      EXPECT_FALSE(overlap(*word, other)) << other.text.toStdString();
    }
  }
}

const NumbersRow kNumbersRows[] = {
    {"NationalUpright",
     {},
     {"100.000,0000", "123.456,7891", "12.345.678.910,00", "1.851.851,70", "123.456,78"}},
    {"NationalSideways",
     {QStringLiteral("--paisagem")},
     {"100.000,0000", "123.456,7891", "12.345.678.910,00", "1.851.851,70", "123.456,78"}},
    {"ErpUpright",
     {QStringLiteral("--layout"), QStringLiteral("erp")},
     {"100.000,0000", "123.456,7891", "12.345.678.910,00", "1.851.851,70", "123.456,78"}},
    {"ErpSideways",
     {QStringLiteral("--layout"), QStringLiteral("erp"), QStringLiteral("--paisagem")},
     {"100.000,0000", "123.456,7891", "12.345.678.910,00", "1.851.851,70", "123.456,78"}},
    {"WrittenDecimalsNationalUpright",
     {},
     {"0,3333", "5.850,5850585058", "1.950,00"},
     kFractionSale},
    {"WrittenDecimalsNationalSideways",
     {QStringLiteral("--paisagem")},
     {"0,3333", "5.850,5850585058", "1.950,00"},
     kFractionSale},
    {"WrittenDecimalsErpUpright",
     {QStringLiteral("--layout"), QStringLiteral("erp")},
     {"0,3333", "5.850,5850585058", "1.950,00"},
     kFractionSale},
};

INSTANTIATE_TEST_SUITE_P(Layouts, ProductNumbers, ::testing::ValuesIn(kNumbersRows),
                         [](const auto& info) { return std::string(info.param.name); });

// As few sheets as the items need: 41 items, each with a description of a line or more and its
// own information under it, on two sheets; a one-item note on one.
struct SheetsRow {
  const char* name;
  int items;
  int sheets;
};

void PrintTo(const SheetsRow& row, std::ostream* out) { *out << row.name; }

class NationalSheetCount : public ::testing::TestWithParam<SheetsRow> {};

TEST_P(NationalSheetCount, PrintsOnAsFewSheetsAsTheItemsNeed) {
  const SheetsRow& row = GetParam();
  test::TempBase base;
  NfeSample sample;
  sample.goods = row.items;
  sample.descriptionTail = QStringLiteral(" PENTEADO GOLA CARECA MANGA CURTA");
  sample.itemInfo = QStringLiteral("LOTE L2026-07 FABRICACAO 07/2026 PEDIDO DO CLIENTE 4471");
  const ProgramRun run = printSample(base, sample);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const Sheets sheets = test::readSheets(base.file(QStringLiteral("nota.pdf")));
  EXPECT_EQ(sheets.pages.size(), row.sheets);
  for (int n = 1; n <= row.items; ++n) {
    const QString code = QStringLiteral("P%1").arg(n, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(sheets.count(code), 1) << code.toStdString();
  }
}

const SheetsRow kSheetsRows[] = {
    {"FortyOneItemsOnTwoSheets", 41, 2},
    {"OneItemOnOneSheet", 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Items, NationalSheetCount, ::testing::ValuesIn(kSheetsRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Items of a note printed on the first sheet.
int itemsOnFirstSheet(const Sheets& sheets) {
  return int(std::count_if(sheets.words.begin(), sheets.words.end(), [](const Word& word) {
    static const QRegularExpression code(QStringLiteral("^P\\d{4}$"));
    return word.page == 1 && code.match(word.text).hasMatch();
  }));
}

// Long additional data fill the box the first sheet gives them and go on over the next sheets:
// the products keep the first sheet's area, upright and sideways, and every word of the data
// prints once, in order.
class NationalAdditionalData : public ::testing::TestWithParam<bool> {};

TEST_P(NationalAdditionalData, LeaveTheProductsTheFirstSheetsArea) {
  test::TempBase base;
  NfeSample sample;
  sample.goods = 30;
  sample.tpImp = GetParam() ? 2 : 1;
  const ProgramRun shortRun = printSample(base, sample);
  ASSERT_EQ(shortRun.exitCode, 0) << shortRun.err.toStdString();
  const int expected = itemsOnFirstSheet(test::readSheets(base.file(QStringLiteral("nota.pdf"))));
  ASSERT_GT(expected, 10);

  sample.infCpl = longText();
  const ProgramRun run = printSample(base, sample);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const Sheets sheets = test::readSheets(base.file(QStringLiteral("nota.pdf")));
  EXPECT_EQ(itemsOnFirstSheet(sheets), expected);
  QStringList printed;
  for (const Word& word : sheets.matching(QRegularExpression(QStringLiteral("^OBSERVACAO\\d+$"))))
    printed << word.text;
  EXPECT_EQ(printed.join(QLatin1Char(' ')), longText()) << "every word once, in order";
  for (int n = 1; n <= sample.goods; ++n) {
    const QString code = QStringLiteral("P%1").arg(n, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(sheets.count(code), 1) << code.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Orientations, NationalAdditionalData, ::testing::Bool(),
                         [](const auto& info) {
                           return std::string(info.param ? "Sideways" : "Upright");
                         });

// What a page paints, in order: each text with the grey it is shown in; lines, frames and bars
// as other paint.
struct Paint {
  bool text = false;
  double grey = 0;
};

QList<Paint> paintsOf(const QString& content) {
  static const QRegularExpression operators(
      QStringLiteral("(?:(?:^|\\s)([0-9.]+) g|(T[Jj])|(?:^|\\s)(S|f|Do))(?=\\s|$)"));
  QList<Paint> paints;
  double grey = 0;
  for (const QRegularExpressionMatch& match : operators.globalMatch(content)) {
    if (match.hasCaptured(1))
      grey = match.captured(1).toDouble();
    else
      paints << Paint{match.hasCaptured(2), grey};
  }
  return paints;
}

class SheetMarks : public ::testing::TestWithParam<const char*> {};

// The marks of a note without fiscal value lie beneath its values: on every sheet of either
// layout they are painted first, in a light grey, and every text after them in black.
TEST_P(SheetMarks, ArePaintedFirstInALightGrey) {
  test::TempBase base;
  NfeSample sample;
  sample.goods = 80;
  sample.tpAmb = 2;
  sample.events = {NfeSampleEvent{}};
  const QString layout = QString::fromLatin1(GetParam());
  const ProgramRun run = printSample(base, sample, {QStringLiteral("--layout"), layout});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QString pdf = base.file(QStringLiteral("nota.pdf"));
  const QStringList marks = {QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("NF-e CANCELADA")};
  const QStringList contents = test::pdfPageContents(pdf);
  ASSERT_GT(contents.size(), 1);
  for (int page = 1; page <= contents.size(); ++page) {
    SCOPED_TRACE(page);
    // pdftotext -raw keeps the order of the content stream.
    const QStringList painted =
        test::runProgram(QStringLiteral("pdftotext"),
                         {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")})
            .out.split(QLatin1Char('\n'));
    EXPECT_EQ(painted.mid(0, marks.size()), marks);
    const QList<Paint> paints = paintsOf(contents.at(page - 1));
    ASSERT_GT(paints.size(), marks.size());
    for (qsizetype i = 0; i < paints.size(); ++i) {
      const Paint& paint = paints.at(i);
      if (i < marks.size()) {
        EXPECT_TRUE(paint.text);
        EXPECT_GE(paint.grey, 0.85) << "light";
        EXPECT_LE(paint.grey, 0.92) << "still seen";
      } else if (paint.text) {
        EXPECT_EQ(paint.grey, 0) << "text " << i << " in black";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SheetMarks, ::testing::Values("nacional", "erp"));

// An item's cells wrap into more rows than a 16-bit count holds (a 3 MB word in infAdProd,
// some 47 000 rows of the description column): the item runs over as many sheets as it needs
// and every character of the word is printed once.
TEST(NationalProducts, AnItemOfMoreRowsThanASixteenBitCountPrintsWhole) {
  test::TempBase base;
  NfeSample sample;
  constexpr qsizetype kLength = 3 << 20;
  sample.itemInfo = QStringLiteral("A").repeated(kLength);
  const QString pdf = base.file(QStringLiteral("nota.pdf"));
  const ProgramRun run = printSample(base, sample);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QString text =
      test::runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).out;
  EXPECT_GT(text.count(QLatin1Char('\f')), 450);  // a form feed ends each sheet
  // Each line of the description column comes out as a line of its own.
  qsizetype printed = 0;
  static const QRegularExpression wordLine(QStringLiteral("^A+$"),
                                           QRegularExpression::MultilineOption);
  for (const QRegularExpressionMatch& line : wordLine.globalMatch(text))
    printed += line.capturedLength();
  EXPECT_EQ(printed, kLength);
}

// What a box cannot hold continues in the additional data under its block's name and its
// caption, in both layouts and both orientations: the stub's rest under the recipient when it is
// the recipient's name, the carrier's boxes apart from the recipient's.  The fisco's
// information opens with its own label, before the taxpayer's.
struct ContinuationRow {
  const char* name;
  QStringList options;
  std::vector<const char*> shown;
};

void PrintTo(const ContinuationRow& row, std::ostream* out) { *out << row.name; }

class ContinuationLabels : public ::testing::TestWithParam<ContinuationRow> {};

TEST_P(ContinuationLabels, NameTheBlockAndTheField) {
  const ContinuationRow& row = GetParam();
  test::TempBase base;
  NfeSample sample;
  sample.longTexts = true;
  sample.installments = 3;
  sample.recipientName = QStringLiteral("WWMW ").repeated(12).trimmed();
  sample.carrierName = sample.recipientName;
  const ProgramRun run = printSample(base, sample, row.options);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QString all =
      test::pdfPageTexts(base.file(QStringLiteral("nota.pdf"))).join(QLatin1Char(' ')).simplified();
  for (const char* shown : row.shown)
    EXPECT_TRUE(all.contains(QString::fromUtf8(shown))) << shown;
  EXPECT_FALSE(all.contains(QStringLiteral("continuação do quadro")));
  EXPECT_TRUE(all.contains(QStringLiteral(
      "INFORMAÇÕES ADICIONAIS DE INTERESSE DO FISCO: DOCUMENTO EMITIDO POR ME OU EPP. ")
                                              + sample.infCpl));
}

const ContinuationRow kContinuationRows[] = {
    {"NationalUpright",
     {},
     {"CANHOTO - DESTINATÁRIO (continuação): WWMW", "EMITENTE - ENDEREÇO (continuação): ZE",
      "DESTINATÁRIO - ENDEREÇO (continuação): ZDO", "DESTINATÁRIO - BAIRRO / DISTRITO (continuação): ZDB",
      "FATURA / DUPLICATAS - DUPLICATA 1 (continuação): ZNP",
      "TRANSPORTADOR - NOME / RAZÃO SOCIAL (continuação): WWMW",
      "TRANSPORTADOR - MUNICÍPIO (continuação): ZTM",
      "VOLUMES TRANSPORTADOS - ESPÉCIE (continuação): ZVE"}},
    {"NationalSideways",
     {QStringLiteral("--paisagem")},
     {"CANHOTO - DESTINATÁRIO (continuação): WWMW", "DESTINATÁRIO - ENDEREÇO (continuação): ZDO",
      "TRANSPORTADOR - NOME / RAZÃO SOCIAL (continuação): WWMW",
      "TRANSPORTADOR - MUNICÍPIO (continuação): ZTM"}},
    {"Erp",
     {QStringLiteral("--layout"), QStringLiteral("erp")},
     {"FATURA / DUPLICATAS - Duplicata 1 (continuação): ZNP",
      "EMITENTE - Endereço (continuação):", "DESTINATÁRIO - Endereço (continuação): ZDC"}},
};

INSTANTIATE_TEST_SUITE_P(Layouts, ContinuationLabels, ::testing::ValuesIn(kContinuationRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A long code breaks after its hyphens, where Unicode lets a line break, never inside one of its
// parts: in the products table of both layouts and both orientations, and in the additional data.
struct CodeRow {
  const char* name;
  QStringList options;
  bool inAdditionalData = false;  // else the first item's code
};

void PrintTo(const CodeRow& row, std::ostream* out) { *out << row.name; }

class LongCodes : public ::testing::TestWithParam<CodeRow> {};

TEST_P(LongCodes, BreakAfterTheirHyphens) {
  const CodeRow& row = GetParam();
  QStringList parts;
  for (int n = 1; n <= 8; ++n) parts << QStringLiteral("CPRO%1").arg(n, 2, 10, QLatin1Char('0'));
  test::TempBase base;
  NfeSample sample;
  const QString code = parts.join(QLatin1Char('-'));
  if (row.inAdditionalData) {
    sample.infCpl = QStringLiteral("CODIGOS ") + QStringList(3, code).join(QLatin1Char('-'));
  } else {
    sample.firstCode = code;
  }
  const ProgramRun run = printSample(base, sample, row.options);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const Sheets sheets = test::readSheets(base.file(QStringLiteral("nota.pdf")));
  QStringList printed;
  for (const Word& word : sheets.matching(QRegularExpression(QStringLiteral("CPRO")))) {
    printed << word.text;
    for (const QString& part : word.text.split(QLatin1Char('-'), Qt::SkipEmptyParts))
      EXPECT_TRUE(parts.contains(part)) << word.text.toStdString();
  }
  EXPECT_GT(printed.size(), 1) << "the code takes more than one line";
  EXPECT_TRUE(printed.join(QString()).startsWith(code)) << printed.join(u' ').toStdString();
}

const CodeRow kCodeRows[] = {
    {"NationalUpright", {}},
    {"NationalSideways", {QStringLiteral("--paisagem")}},
    {"ErpUpright", {QStringLiteral("--layout"), QStringLiteral("erp")}},
    {"ErpSideways", {QStringLiteral("--layout"), QStringLiteral("erp"), QStringLiteral("--paisagem")}},
    {"AdditionalData", {}, true},
};

INSTANTIATE_TEST_SUITE_P(Layouts, LongCodes, ::testing::ValuesIn(kCodeRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace danfe
