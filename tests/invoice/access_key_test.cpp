#include "demodata/erp_builder.h"
#include "invoice/access_key.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

#include <QDate>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::MessageRecorder;

TEST(CheckDigit, WorksTheModulo11Examples) {
  test::TempBase base;
  MessageRecorder::current().clear();
  EXPECT_EQ(modulo11CheckDigit("12345"), "5");
  EXPECT_EQ(modulo11CheckDigit("6"), "0");
  EXPECT_EQ(modulo11CheckDigit("3514061234567800019555001000001234100000001"), "5");
  EXPECT_EQ(modulo11CheckDigit("352607XT9CDVWJ00017255001000004711113572468"), "6")
      << "letters count 17 to 42";
  EXPECT_EQ(modulo11CheckDigit(""), "0");
  EXPECT_EQ(modulo11CheckDigit("0"), "0");
  EXPECT_TRUE(MessageRecorder::current().texts().isEmpty());
}

TEST(CheckDigit, ANonDigitGoesThroughTheErrorPathAndGivesNothing) {
  test::TempBase base;
  MessageRecorder::current().clear();
  EXPECT_EQ(modulo11CheckDigit("351406123a"), "");
  ASSERT_EQ(MessageRecorder::current().texts().size(), 1);
  EXPECT_TRUE(MessageRecorder::current().texts()[0].endsWith(
      "!\r\n(Rotinas_NFe.Func_Calcula_DV_Modulo11)"));
  ASSERT_EQ(base.logLines().size(), 1);
  EXPECT_TRUE(base.logLines()[0].endsWith(":Rotinas_NFe.Func_Calcula_DV_Modulo11)"));
}

// The one table of the keys judged: the window, the commands and the programs keep one case
// for each outcome.
TEST(AccessKeyCheck, JudgesLengthCheckDigitAndInvoiceNumber) {
  test::TempBase base;
  const QString key = accessKeyFor("35", QDate(2026, 12, 10), kEmitterCnpj, 1, 1234);
  ASSERT_EQ(key.size(), 44);
  const QString wrongDigit = key.left(43) + QString::number((key.right(1).toInt() + 1) % 10);
  const struct {
    const char* name;
    QString key;
    int64_t invoiceNumber;
    AccessKeyCheck expected;
  } cases[] = {
      {"valid", key, 1234, AccessKeyCheck::Valid},
      {"empty", "", 1234, AccessKeyCheck::WrongLength},
      {"43 digits", key.left(43), 1234, AccessKeyCheck::WrongLength},
      {"45 digits", key + "0", 1234, AccessKeyCheck::WrongLength},
      {"10 000 digits", QString(10000, '7'), 1234, AccessKeyCheck::WrongLength},
      {"wrong check digit", wrongDigit, 1234, AccessKeyCheck::WrongCheckDigit},
      {"letter as check digit", key.left(43) + "X", 1234, AccessKeyCheck::WrongCheckDigit},
      {"letter among the digits", "A" + key.mid(1), 1234, AccessKeyCheck::WrongCheckDigit},
      {"another invoice", key, 1235, AccessKeyCheck::OtherInvoice},
      {"another emitter, model and series",
       accessKeyFor("43", QDate(2025, 1, 5), "99888777000166", 7, 1234), 1234,
       AccessKeyCheck::Valid},
      {"alphanumeric CNPJ", accessKeyFor("35", QDate(2026, 12, 10), "XT9CDVWJ000172", 1, 1234),
       1234, AccessKeyCheck::Valid},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checkAccessKey(c.key, c.invoiceNumber), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace danfe
