#include "render/formats.h"

#include <gtest/gtest.h>

#include <utility>

namespace danfe {
namespace {

struct NumberCase {
  double value;
  const char* pattern;
  const char* expected;
};

class NumberFormat : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, UsesBrazilianMarksAndRoundsHalvesAwayFromZero) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.pattern)), QString::fromUtf8(c.expected))
      << c.value << " " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, NumberFormat,
    ::testing::Values(NumberCase{1234.5, "0.00", "1234,50"},
                      NumberCase{-1234.5, "0.00", "-1234,50"}, NumberCase{2.675, "0.00", "2,68"},
                      NumberCase{-2.675, "0.00", "-2,68"}, NumberCase{0.125, "0.00", "0,13"},
                      NumberCase{-0.001, "0.00", "0,00"}, NumberCase{1234, "000,000", "001.234"},
                      NumberCase{0, "000,000", "000.000"},
                      NumberCase{1234567, "000,000", "1.234.567"},
                      NumberCase{1234, "###,###,##0", "1.234"}, NumberCase{0.5, "###,###,##0", "1"},
                      NumberCase{-2.5, "###,###,##0", "-3"}, NumberCase{0.4, "###,###,##0", "0"},
                      NumberCase{2.5, "###,###,##0.000", "2,500"},
                      NumberCase{1234567.0005, "###,###,##0.000", "1.234.567,001"},
                      NumberCase{1234.5, "standard", "1.234,50"}, NumberCase{0, "standard", "0,00"},
                      NumberCase{999.995, "standard", "1.000,00"}, NumberCase{7, "00", "07"},
                      NumberCase{60, "00", "60"}, NumberCase{12.34567, "#,##0.0000", "12,3457"}));

TEST(NumberFormat, MoneyIsExact) {
  EXPECT_EQ(formatNumber(Money::fromRaw(12345), QStringLiteral("0.00")), QStringLiteral("1,23"));
  EXPECT_EQ(formatNumber(Money::fromRaw(-2500000), QStringLiteral("0.00")),
            QStringLiteral("-250,00"));
  EXPECT_EQ(formatNumber(Money::fromRaw(12345678901), QStringLiteral("standard")),
            QStringLiteral("1.234.567,89"));
  EXPECT_EQ(parseBrazilianNumber(QStringLiteral("1.234,567")), 1234.567);
}

// A document's own decimal text: every significant decimal kept, however many, beyond what a
// double or the money type would hold.
TEST(NumberFormat, WrittenDecimalsAreKept) {
  const std::pair<const char*, const char*> twoAtLeast[] = {
      {"5850.5850585058", "5.850,5850585058"},
      {"99999999999.9999999999", "99.999.999.999,9999999999"},
      {"7.2500000000", "7,25"},
      {"1234.5", "1.234,50"},
      {"0", "0,00"},
      {"0.0000000001", "0,0000000001"}};
  for (const auto& [written, printed] : twoAtLeast)
    EXPECT_EQ(formatWrittenDecimal(QString::fromLatin1(written), 2), QString::fromLatin1(printed));
  EXPECT_EQ(formatWrittenDecimal(QStringLiteral("100000"), 4), QStringLiteral("100.000,0000"));
  EXPECT_EQ(formatWrittenDecimal(QStringLiteral("0.3333"), 4), QStringLiteral("0,3333"));
}

TEST(DateFormat, AcceptsDatesAndTextsHoldingDates) {
  const QDateTime moment(QDate(2024, 3, 15), QTime(9, 5));
  EXPECT_EQ(formatDate(moment, QStringLiteral("dd/mm/yyyy")), QStringLiteral("15/03/2024"));
  EXPECT_EQ(formatDate(moment, QStringLiteral("dd/mm/yy")), QStringLiteral("15/03/24"));
  EXPECT_EQ(formatDate(moment, QStringLiteral("hh:mm")), QStringLiteral("09:05"));
  for (const char* text :
       {"2024-03-15", "2024-03-15 00:00:00", "2024-03-15T10:20:30", "15/03/2024"}) {
    EXPECT_EQ(formatDate(QString::fromLatin1(text), QStringLiteral("dd/mm/yy")),
              QStringLiteral("15/03/24"))
        << text;
  }
  EXPECT_EQ(formatDate(QStringLiteral("amanhã"), QStringLiteral("dd/mm/yyyy")),
            QStringLiteral("amanhã"));
  EXPECT_EQ(formatDate(QString(), QStringLiteral("dd/mm/yyyy")), QString());
}

TEST(MaskFormat, FillsPlaceholdersFromTheRight) {
  const QString cnpj = QStringLiteral("@@.@@@.@@@/@@@@-@@");
  EXPECT_EQ(formatMask(QStringLiteral("12345678000195"), cnpj),
            QStringLiteral("12.345.678/0001-95"));
  EXPECT_EQ(formatMask(QStringLiteral("12345678901"), QStringLiteral("@@@.@@@.@@@-@@")),
            QStringLiteral("123.456.789-01"));
  EXPECT_EQ(formatMask(QString(), QStringLiteral("@@@.@@@.@@@-@@")), QString())
      << "no punctuation alone";
  EXPECT_EQ(formatMask(QStringLiteral("  "), cnpj), QString());
  EXPECT_EQ(formatMask(QStringLiteral("195"), cnpj), QStringLiteral("  .   .   /   1-95"));
  EXPECT_EQ(formatMask(QStringLiteral("123456"), QStringLiteral("@@-@@")),
            QStringLiteral("1234-56"));
}

}  // namespace
}  // namespace danfe
