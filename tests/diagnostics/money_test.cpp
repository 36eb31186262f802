#include "diagnostics/failure.h"
#include "diagnostics/money.h"
#include "diagnostics/value.h"

#include <gtest/gtest.h>

#include <limits>

namespace danfe {
namespace {

struct RoundingCase {
  const char* name;
  double input;
  int64_t raw;
};

class MoneyRounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(MoneyRounding, RoundsHalvesToTheEvenNeighbour) {
  EXPECT_EQ(Money::fromDouble(GetParam().input).raw(), GetParam().raw);
}

INSTANTIATE_TEST_SUITE_P(Table, MoneyRounding,
                         ::testing::Values(RoundingCase{"exact", 1234.5, 12345000},
                                           RoundingCase{"halfDownToEven", 0.00005, 0},
                                           RoundingCase{"halfUpToEven", 0.00015, 2},
                                           RoundingCase{"halfOfTwoAndAHalf", 2.00025, 20002},
                                           RoundingCase{"aboveHalf", 0.000051, 1},
                                           RoundingCase{"negativeHalf", -0.00015, -2},
                                           RoundingCase{"negativeHalfToZero", -0.00005, 0},
                                           RoundingCase{"binaryNoise", 0.1 + 0.2, 3000},
                                           RoundingCase{"large", 922337203685477.0,
                                                        9223372036854770000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Money, SumsWithoutDrift) {
  Money total;
  for (int i = 0; i < 1000000; ++i) total += Money::fromDouble(0.1);
  EXPECT_EQ(total, Money::fromInteger(100000));
  EXPECT_EQ((Money::fromDouble(0.1) + Money::fromDouble(0.2)).toPlainText(), "0.3");
}

TEST(Money, MultipliesAndDividesRoundingHalfEven) {
  EXPECT_EQ((Money::fromText("3,3333") * Money::fromInteger(3)).toPlainText(), "9.9999");
  EXPECT_EQ((Money::fromText("0.0005") * Money::fromText("0.5")).raw(), 2);  // 2.5 -> 2
  EXPECT_EQ((Money::fromText("0.0007") * Money::fromText("0.5")).raw(), 4);  // 3.5 -> 4
  EXPECT_EQ((Money::fromInteger(10) / Money::fromInteger(3)).toPlainText(), "3.3333");
  EXPECT_EQ((Money::fromInteger(-10) / Money::fromInteger(3)).toPlainText(), "-3.3333");
}

TEST(Money, ReadsDecimalTexts) {
  EXPECT_EQ(Money::fromText("1234,56").toPlainText(), "1234.56");
  EXPECT_EQ(Money::fromText(" -0.00005 ").raw(), 0);
  EXPECT_EQ(Money::fromText("12.34565").raw(), 123456);  // .5 of a ten-thousandth -> even
  EXPECT_EQ(Money::fromText("12.34575").raw(), 123458);
}

struct FailureCase {
  const char* name;
  std::function<void()> action;
  int32_t number;
};

class MoneyFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MoneyFailures, RaiseTheirNumber) {
  try {
    GetParam().action();
    FAIL() << "no failure raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), GetParam().number);
    EXPECT_FALSE(failure.description().isEmpty());
  }
}

const Money kMax = Money::fromRaw(std::numeric_limits<int64_t>::max());

INSTANTIATE_TEST_SUITE_P(
    Table, MoneyFailures,
    ::testing::Values(
        FailureCase{"sumOverflows", [] { (void)(kMax + Money::fromRaw(1)); }, errnum::kOverflow},
        FailureCase{"productOverflows", [] { (void)(kMax * Money::fromInteger(2)); },
                    errnum::kOverflow},
        FailureCase{"negationOverflows",
                    [] { (void)-Money::fromRaw(std::numeric_limits<int64_t>::min()); },
                    errnum::kOverflow},
        FailureCase{"doubleTooLarge", [] { (void)Money::fromDouble(1e15); }, errnum::kOverflow},
        FailureCase{"notANumber", [] { (void)Money::fromDouble(std::nan("")); }, errnum::kOverflow},
        FailureCase{"textNotNumber", [] { (void)Money::fromText("12a"); }, errnum::kTypeMismatch},
        FailureCase{"divideByZero", [] { (void)(kMax / Money()); }, errnum::kDivisionByZero},
        FailureCase{"int16Overflow", [] { (void)toInt16(32767.5); }, errnum::kOverflow},
        FailureCase{"int16Underflow", [] { (void)toInt16(-32769); }, errnum::kOverflow},
        FailureCase{"int32Overflow", [] { (void)toInt32(2147483648.0); }, errnum::kOverflow},
        FailureCase{"nullToText", [] { (void)Value().toText(); }, errnum::kInvalidNull},
        FailureCase{"nullToNumber",
                    [] { (void)Value(QVariant(QMetaType(QMetaType::Int))).toDouble(); },
                    errnum::kInvalidNull},
        FailureCase{"nullToDate", [] { (void)Value().toDate(); }, errnum::kInvalidNull},
        FailureCase{"nullToBool", [] { (void)Value().toBool(); }, errnum::kInvalidNull},
        FailureCase{"nullToMoney", [] { (void)Value().toMoney(); }, errnum::kInvalidNull},
        FailureCase{"textToInt", [] { (void)Value("abc").toInt32(); }, errnum::kTypeMismatch},
        FailureCase{"textTooLarge", [] { (void)Value("2147483648").toInt32(); },
                    errnum::kOverflow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntegerConversion, RoundsHalvesToEvenWithinRange) {
  EXPECT_EQ(toInt16(2.5), 2);
  EXPECT_EQ(toInt16(3.5), 4);
  EXPECT_EQ(toInt16(-32768), -32768);
  EXPECT_EQ(toInt16(32767.4), 32767);
  EXPECT_EQ(toInt32(-2147483648.0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Value(" -1 ").toInt32(), -1);
  EXPECT_EQ(Value("4711").toInt32(), 4711);
}

TEST(Value, ConvertsWhatTheDatabaseReturns) {
  EXPECT_EQ(Value(QVariant(-1)).toBool(), true);  // True migrated from the old engine
  EXPECT_EQ(Value(QVariant(0)).toBool(), false);
  EXPECT_EQ(Value(QVariant(12.5)).toMoney().toPlainText(), "12.5");
  EXPECT_EQ(Value(QVariant(QStringLiteral("12,5"))).toDouble(), 12.5);
  EXPECT_EQ(Value(QVariant(QStringLiteral("2024-03-15"))).toDate().date(), QDate(2024, 3, 15));
  EXPECT_EQ(Value().textOrEmpty(), QString());
}

}  // namespace
}  // namespace danfe
