#include "invoice/invoice.h"
#include "render/formats.h"
#include "support/pdf_tools.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace danfe {
namespace {

// The demo database and the PDF of each demo invoice, written once for the whole suite.
class DemoInvoices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = new test::TempBase;
    const test::ProgramRun made =
        test::runProgram(test::builtProgram(QStringLiteral("danfe-demo-db")), {database()});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  }
  static void TearDownTestSuite() {
    delete base_;
    base_ = nullptr;
  }
  static QString database() { return base_->file(QStringLiteral("demo.db")); }

  // Prints the invoice and answers the text of each page.
  static QStringList pages(int32_t link) {
    const QString pdf = base_->file(QStringLiteral("nota%1.pdf").arg(link));
    const test::ProgramRun run =
        test::runProgram(test::builtProgram(QStringLiteral("danfe-pdf")),
                         {database() + QStringLiteral(";%1;5.20.001").arg(link), pdf});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    return test::pdfPageTexts(pdf);
  }
  static Invoice load(int32_t link) {
    Invoice invoice;
    EXPECT_TRUE(invoice.load(database(), link, false, QStringLiteral("Item")));
    return invoice;
  }
  // Colour/size lines that name a size (one size, "U", is left unnamed).
  static int sizedLines(const Invoice& invoice) {
    int count = 0;
    for (const InvoiceItem& item : invoice.items) {
      if (!item.usesSizeColour) continue;
      for (const SizeColourLine& line : item.sizeColourLines)
        count += line.size.toUpper() != QLatin1String("U");
    }
    return count;
  }
  static int occurrences(const QString& text, const QString& word) {
    return int(text.count(QRegularExpression(QStringLiteral("(?<![\\w,.])") +
                                             QRegularExpression::escape(word) +
                                             QStringLiteral("(?![\\w,])"))));
  }

 private:
  static test::TempBase* base_;
};

test::TempBase* DemoInvoices::base_ = nullptr;

TEST_F(DemoInvoices, EveryItemAppearsOnceAndOnlyTheLastPageShowsTheTotals) {
  for (int32_t link : {1, 2, 3, 4, 5}) {
    const Invoice invoice = load(link);
    const int16_t danfePages = int16_t((std::max(invoice.itemCount, 1) + 24) / 25);
    QStringList texts = pages(link);
    ASSERT_GE(texts.size(), danfePages) << "link " << link;
    texts = texts.mid(0, danfePages);  // a packing list may follow
    const QString all = texts.join(QLatin1Char('\n'));

    std::map<QString, int> seen;
    for (const InvoiceItem& item : invoice.items) seen[item.code] += 0;
    for (const auto& [code, count] : seen) {
      int expected = 0;
      for (const InvoiceItem& item : invoice.items) expected += item.code == code;
      EXPECT_EQ(occurrences(all, code), expected)
          << "link " << link << ", item " << code.toStdString();
    }

    const QString total = formatNumber(invoice.totals.invoiceTotal, QStringLiteral("0.00"));
    for (int page = 1; page <= danfePages; ++page) {
      const QString& text = texts[page - 1];
      const bool last = page == danfePages;
      EXPECT_EQ(occurrences(text, total) > 0, last)
          << "link " << link << ", page " << page << ": " << total.toStdString();
      EXPECT_EQ(text.contains(QStringLiteral("x-x-x-x-x")), !last)
          << "link " << link << ", page " << page;
      EXPECT_EQ(
          text.contains(QStringLiteral("Página %1/%2. Continua...").arg(page).arg(danfePages)),
          !last)
          << "link " << link << ", page " << page;
      if (!invoice.carrier.name.isEmpty()) {
        EXPECT_EQ(text.contains(invoice.carrier.name.left(12)), last)
            << "the carrier, link " << link;
      }
    }
  }
}

TEST_F(DemoInvoices, TwentyItemsAndSixSizeColourLinesGiveOneDanfePageAndThePackingList) {
  const Invoice invoice = load(12);
  ASSERT_EQ(invoice.itemCount, 20);
  int32_t breakdownLines = 0;
  for (const InvoiceItem& item : invoice.items) breakdownLines += item.sizeColourLines.size();
  ASSERT_EQ(breakdownLines, 6);
  const QStringList texts = pages(12);

  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].contains(QStringLiteral("P020")));
  EXPECT_FALSE(texts[0].contains(QStringLiteral("TAM: "))) << "the grades go to the packing list";
  const QString list = texts[1].trimmed();
  EXPECT_TRUE(list.startsWith(QStringLiteral("Romaneio da NFe No. 12")))
      << list.left(80).toStdString();
  EXPECT_TRUE(list.contains(QStringLiteral("Para: ") + invoice.recipient.name));
  for (const InvoiceItem& item : invoice.items) {
    EXPECT_EQ(occurrences(list, item.code), item.usesSizeColour ? 1 : 0) << item.code.toStdString();
  }
  EXPECT_EQ(int(list.count(QStringLiteral("TAM: "))), sizedLines(invoice));
  EXPECT_EQ(sizedLines(invoice), 6);
}

TEST_F(DemoInvoices, AOnePageInvoiceShowsItsSizeColourLinesUnderItsItems) {
  const Invoice invoice = load(1);
  const QStringList texts = pages(1);
  ASSERT_EQ(texts.size(), 1) << "no packing list";
  EXPECT_GT(sizedLines(invoice), 0);
  EXPECT_EQ(int(texts[0].count(QStringLiteral("TAM: "))), sizedLines(invoice));
}

}  // namespace
}  // namespace danfe
