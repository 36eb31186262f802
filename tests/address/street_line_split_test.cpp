#include "address/street_line_split.h"
#include "diagnostics/error_path.h"
#include "qstring_printer.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::MessageRecorder;

QStringList recordedTexts() { return MessageRecorder::current().texts(); }

struct SplitRow {
  const char* name;
  const char* line;
  const char* street;
  const char* number;
  const char* complement;
  friend void PrintTo(const SplitRow& row, std::ostream* out) { *out << row.line; }
};

class AddressSplit : public ::testing::TestWithParam<SplitRow> {
 protected:
  void SetUp() override { MessageRecorder::current().clear(); }
};

TEST_P(AddressSplit, GivesStreetNumberAndComplement) {
  const SplitRow& row = GetParam();
  QString street = QString::fromUtf8(row.line);
  // The incoming number and complement are never read, only overwritten.
  QString number = "antigo";
  QString complement = "antigo";
  splitStreetNumberComplement(street, number, complement);
  EXPECT_EQ(street, QString::fromUtf8(row.street));
  EXPECT_EQ(number, QString::fromUtf8(row.number));
  EXPECT_EQ(complement, QString::fromUtf8(row.complement));
  EXPECT_TRUE(recordedTexts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AddressSplit,
    ::testing::Values(
        SplitRow{"CommaMarkerThenKeywordInNumber", "AV. SAO PAULO, 1500 SALA 12", "AV. SAO PAULO",
                 "1500", "SALA 12"},
        SplitRow{"MarkerBeforeStartPositionIsPassedOver", "R. N. SRA. APARECIDA, 15",
                 "R. N. SRA. APARECIDA", "15", ""},
        SplitRow{"MarkerStaysAtHeadOfNumber", "RUA X Nº 100", "RUA X", "Nº 100", ""},
        SplitRow{"DegreeSignMarker", "RUA X N° 7", "RUA X", "N° 7", ""},
        SplitRow{"SemicolonIsNotStripped", "RUA X; 100", "RUA X", "; 100", ""},
        SplitRow{"CaseIgnoredLettersKept", "rua x nº 12 apto 3", "rua x", "nº 12", "apto 3"},
        SplitRow{"TableOrderBeatsPlaceInNumber", "AV. BRASIL, 500 SALA 3 LOJA 2", "AV. BRASIL",
                 "500 SALA 3", "LOJA 2"},
        SplitRow{"SlashIsAKeyword", "RUA X, S/N", "RUA X", "S", "N"},
        SplitRow{"SlashStrippedFromComplement", "RUA X, 100/201", "RUA X", "100", "201"},
        SplitRow{"DigitRunBecomesNumber", "RUA DAS FLORES 100", "RUA DAS FLORES", "100", ""},
        SplitRow{"LeftmostDigitRunIsNumber", "RUA 15 DE NOVEMBRO 200", "RUA  DE NOVEMBRO", "15",
                 "200"},
        SplitRow{"RunBehindNumberJoinsStreet", "RUA A 100B", "RUA A  B", "100", ""},
        SplitRow{"KeywordSplitThenDigits", "QUADRA 5 LOTE 10", "QUADRA", "5", "LOTE 10"},
        SplitRow{"OtherDigitRunsFollowKeywordComplement", "QUADRA 5 10 LOTE 3", "QUADRA", "5",
                 "LOTE 3 10"},
        SplitRow{"KeywordInsideStreetName", "RUA DA PARADA 10", "RUA DA", "", "PARADA 10"},
        SplitRow{"FirstKeywordTakesTheRest", "RUA DAS FLORES BLOCO 2 APTO 101", "RUA DAS FLORES",
                 "", "BLOCO 2 APTO 101"},
        SplitRow{"SecondKeywordGroupFollowsTheFirst", "RUA X APTO 3 BLOCO 2", "RUA X", "",
                 "BLOCO 2 APTO 3"},
        SplitRow{"KeywordAtHeadOfStreetNameStays", "AV. CASA VERDE 10 BLOCO 2", "AV. CASA VERDE",
                 "10", "BLOCO 2"},
        SplitRow{"RepeatedBlanksCollapse", "RUA  A,   10", "RUA A", "10", ""},
        SplitRow{"NothingToSplit", "AVENIDA PAULISTA", "AVENIDA PAULISTA", "", ""},
        SplitRow{"SingleRunChangesNothing", "123", "123", "", ""},
        SplitRow{"EmptyLine", "", "", "", ""}, SplitRow{"BlankLine", "    ", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct CleaningRow {
  const char* name;
  const char* text;
  const char* cleaned;
};

class EndCleaning : public ::testing::TestWithParam<CleaningRow> {};

TEST_P(EndCleaning, StripsEachMarkOnceAtEachEndInTableOrder) {
  EXPECT_EQ(trimEnds(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().cleaned));
}

INSTANTIATE_TEST_SUITE_P(Texts, EndCleaning,
                         ::testing::Values(CleaningRow{"CommaThenDash", ",-12", "12"},
                                           CleaningRow{"CommaTurnHasPassed", "-,12", ",12"},
                                           CleaningRow{"Parentheses", "(12)", "12"},
                                           CleaningRow{"FullStopThenBrackets", "[A].", "A"},
                                           CleaningRow{"OnceAtEachEnd", ",,12,,", ",12,"},
                                           CleaningRow{"AccentMarks", "´12¨", "12"},
                                           CleaningRow{"BlanksAroundMarks", "  , 12 -  ", "12"},
                                           CleaningRow{"OnlyMarks", "**", ""},
                                           CleaningRow{"SemicolonStays", "; 12;", "; 12;"},
                                           CleaningRow{"TabIsNotABlank", "\t,12", "\t,12"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StartRow {
  int16_t length;
  int16_t start;
};

class StartPosition : public ::testing::TestWithParam<StartRow> {};

TEST_P(StartPosition, IsThirtyPercentOfTheLengthAndAtLeastOne) {
  EXPECT_EQ(searchStartPosition(GetParam().length), GetParam().start);
}

INSTANTIATE_TEST_SUITE_P(Lengths, StartPosition,
                         ::testing::Values(StartRow{0, 1}, StartRow{3, 1}, StartRow{6, 1},
                                           StartRow{7, 2}, StartRow{9, 2}, StartRow{10, 3},
                                           StartRow{13, 3}, StartRow{14, 4}, StartRow{32767, 9830}),
                         [](const auto& info) {
                           return "Length" + std::to_string(info.param.length);
                         });

TEST(KeywordTables, HoldTheMarkersAndKeywordsInSearchOrder) {
  EXPECT_EQ(numberMarkers(), (QStringList{QString::fromUtf8("N\u00BA"),
                                          QString::fromUtf8("N\u00B0"), "N.", ",", ";"}));
  const QStringList expected = {
      "CONJUNTO", "CONJUNT", "CONJ.", "CONJ:",       "CNJ",   "CJ.",    "CJ:",   "CJ",    "BLOCO",
      "BLOC",     "BL 0",    "BL 1",  "BL 2",        "BL 3",  "BL 4",   "BL 5",  "BL 6",  "BL 7",
      "BL 8",     "BL 9",    "BL.0",  "BL.1",        "BL.2",  "BL.3",   "BL.4",  "BL.5",  "BL.6",
      "BL.7",     "BL.8",    "BL.9",  "APARTAMENTO", "APT.:", "APTO",   "AP. 0", "AP. 1", "AP. 2",
      "AP. 3",    "AP. 4",   "AP. 5", "AP. 6",       "AP. 7", "AP. 8",  "AP. 9", "AP;0",  "AP;1",
      "AP;2",     "AP;3",    "AP;4",  "AP;5",        "AP;6",  "AP;7",   "AP;8",  "AP;9",  "AP.0",
      "AP.1",     "AP.2",    "AP.3",  "AP.4",        "AP.5",  "AP.6",   "AP.7",  "AP.8",  "AP.9",
      "APT.",     "AP 0",    "AP 1",  "AP 2",        "AP 3",  "AP 4",   "AP 5",  "AP 6",  "AP 7",
      "AP 8",     "AP 9",    "AP0",   "AP1",         "AP2",   "AP3",    "AP4",   "AP5",   "AP6",
      "AP7",      "AP8",     "AP9",   "APT",         "AP:",   "CASA",   "EDIF",  "LOJA",  "LOJ.",
      "LJ.",      "SALA",    "SL ",   "/",           "ANEXO", "PARADA", "KM",    "LOTE",  "ANDAR"};
  ASSERT_EQ(expected.size(), 99);
  EXPECT_EQ(complementKeywords(), expected);
}

TEST(KeywordSearch, FirstKeywordInTableOrderWinsWhereverItStands) {
  int16_t length = 99;
  EXPECT_EQ(findFirstOf(complementKeywords(), "500 SALA 3 LOJA 2", length, 1), 12);
  EXPECT_EQ(length, 4);
  // Case is ignored; matching knows no word boundaries.
  EXPECT_EQ(findFirstOf(complementKeywords(), "rua kmx", length, 1), 5);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(findFirstOf(numberMarkers(), "rua x nº 1", length, 1), 7);
  EXPECT_EQ(length, 2);
}

TEST(KeywordSearch, LooksOnlyAtOrAfterTheStartPosition) {
  const QStringList markers = numberMarkers();
  int16_t length = 0;
  EXPECT_EQ(findFirstOf(markers, "R. N. SRA. APARECIDA, 15", length, 1), 4);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(findFirstOf(markers, "R. N. SRA. APARECIDA, 15", length, 7), 21);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(findFirstOf(markers, "AB,", length, 3), 3);
  EXPECT_EQ(findFirstOf(markers, "AB,", length, 4), 0);
  EXPECT_EQ(length, 0);
  length = 99;
  EXPECT_EQ(findFirstOf(markers, "AVENIDA PAULISTA", length, 1), 0);
  EXPECT_EQ(length, 0);
}

TEST(DigitRuns, CutsWhereDigitsAndOtherCharactersMeet) {
  EXPECT_EQ(numbersInText(""), QStringList());
  EXPECT_EQ(numbersInText("   "), QStringList());
  EXPECT_EQ(numbersInText("123"), QStringList{"123"});
  EXPECT_EQ(numbersInText("RUA 15 DE NOVEMBRO 200"),
            (QStringList{"RUA ", "15", " DE NOVEMBRO ", "200"}));
  EXPECT_EQ(numbersInText("100B"), (QStringList{"100", "B"}));
  // The separator of the runs cannot survive inside a run.
  EXPECT_EQ(numbersInText(QString::fromUtf8("A§B")), (QStringList{"A", "B"}));
}

TEST(RepeatedBlanks, CollapseInsideAndGoFromTheEnds) {
  EXPECT_EQ(collapseRepeatedSpaces("  RUA   A  ,  10  "), "RUA A , 10");
  EXPECT_EQ(collapseRepeatedSpaces("\tRUA  A\t"), "\tRUA A\t");
  EXPECT_EQ(collapseRepeatedSpaces("   "), "");
}

class AddressErrorPath : public ::testing::Test {
 protected:
  void SetUp() override { MessageRecorder::current().clear(); }
  test::TempBase base_;
};

TEST_F(AddressErrorPath, LineBeyondSixteenBitPositionsIsReportedAndKeepsTheCollapsedLine) {
  QString street = "RUA   " + QString(33000, u'A') + "  , 10";
  QString number = "velho";
  QString complement = "velho";
  splitStreetNumberComplement(street, number, complement);
  EXPECT_EQ(recordedTexts(), QStringList{"Ocorreu o erro 6 - Estouro!\r\n"
                                         "(Rotinas_Endereco.Sub_Get_Endereco_Numero_Complemento)"});
  EXPECT_EQ(street, "RUA " + QString(33000, u'A') + " , 10");
  EXPECT_EQ(number, "velho");
  EXPECT_EQ(complement, "velho");
  ASSERT_EQ(base_.logLines().size(), 1);
}

TEST_F(AddressErrorPath, SearchReportsBadPositionsAndFindsNothing) {
  int16_t length = 99;
  const QString longLine = QString(40000, u'A') + "KM";
  EXPECT_EQ(findFirstOf(complementKeywords(), longLine, length, 1), 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(findFirstOf(numberMarkers(), "RUA X, 1", length, 0), 0);
  EXPECT_EQ(recordedTexts(),
            (QStringList{"Ocorreu o erro 6 - Estouro!\r\n(Rotinas_Endereco.Func_Get_Instr)",
                         "Ocorreu o erro 5 - Chamada de procedimento ou argumento inválido!\r\n"
                         "(Rotinas_Endereco.Func_Get_Instr)"}));
}

}  // namespace
}  // namespace danfe
