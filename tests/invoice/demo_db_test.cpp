#include "invoice/invoice.h"
#include "invoice/text_filters.h"
#include "support/message_recorder.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::MessageRecorder;
using test::TempBase;

// The demo database, written once by the demo program for every test of this file.
class DemoDb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new TempBase;
    const test::ProgramRun demo =
        test::runProgram(test::builtProgram(QStringLiteral("danfe-demo-db")), {path()});
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  static QString path() { return folder->file(QStringLiteral("demo.db")); }

  Invoice load(int32_t link) {
    Invoice invoice;
    EXPECT_TRUE(invoice.load(path(), link, false, QStringLiteral("Item")));
    EXPECT_TRUE(recorder.texts().isEmpty())
        << "link " << link << ": " << recorder.texts().join("|").toStdString();
    recorder.clear();
    return invoice;
  }

  static TempBase* folder;
  MessageRecorder recorder;
};

TempBase* DemoDb::folder = nullptr;

// The colour/size lines of an invoice.
int32_t sizeColourLineCount(const Invoice& invoice) {
  int32_t lines = 0;
  for (const InvoiceItem& item : invoice.items) lines += item.sizeColourLines.size();
  return lines;
}

// The check the main window applies before it lets the invoice print.
bool isValidKey(const QString& key, int32_t number) {
  if (key.size() != 44 || digitsOnly(key) != key) return false;
  int sum = 0;
  int weight = 2;
  for (qsizetype i = 42; i >= 0; --i) {
    sum += key[i].digitValue() * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int remainder = sum % 11;
  return key[43].digitValue() == (remainder < 2 ? 0 : 11 - remainder) &&
         key.mid(25, 9).toInt() == number;
}

TEST_F(DemoDb, EveryElectronicInvoiceCarriesAValidKeyOfItsOwnNumber) {
  for (int32_t link : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) {
    const Invoice invoice = load(link);
    EXPECT_EQ(invoice.printType, 4) << link;
    EXPECT_TRUE(isValidKey(invoice.accessKey, invoice.number))
        << link << " " << invoice.accessKey.toStdString();
  }
  EXPECT_EQ(load(10).printType, 2);
}

TEST_F(DemoDb, EachLinkShowsItsFeature) {
  const Invoice showcase = load(1);
  EXPECT_GT(sizeColourLineCount(showcase), 0);
  EXPECT_EQ(showcase.installments.size(), 3);
  EXPECT_LE(showcase.itemCount + sizeColourLineCount(showcase), 25);  // one page
  EXPECT_GT(showcase.carrier.code, 0);
  EXPECT_EQ(load(2).itemCount, 26);
  EXPECT_EQ(load(3).itemCount, 60);
  const Invoice serials = load(4);
  EXPECT_TRUE(serials.items[0].usesSerialNumbers);
  EXPECT_TRUE(serials.items[2].isCarpet);
  // Carpet sizes as the ERP stores them, digits in hundredths: printed 2,00x3,00.
  const SizeColourLine& carpet = serials.items[2].sizeColourLines[0];
  EXPECT_EQ(carpet.colour, "200");
  EXPECT_EQ(carpet.size, "300");
  EXPECT_EQ(carpet.extent, "6,00");
  EXPECT_GT(load(5).serviceCount, 0);
  EXPECT_EQ(load(7).recipient.name, "EXEMPLO TECIDOS FILIAL CAMPINAS LTDA");
  EXPECT_EQ(load(8).carrier.code, 0);
  EXPECT_EQ(load(9).joinedInvoiceNumbers, "901, 902");
  const Invoice packingList = load(12);
  EXPECT_EQ(packingList.itemCount, 20);
  EXPECT_EQ(sizeColourLineCount(packingList), 6);
}

}  // namespace
}  // namespace danfe
