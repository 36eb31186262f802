// End to end through danfe-pdf and the word boxes pdftotext reads back: whatever an invoice
// holds reaches the paper, on the sheet.
#include "support/erp_fixture.h"
#include "support/pdf_tools.h"
#include "support/pdf_words.h"
#include "support/program_run.h"

#include <QRegularExpression>
#include <QSizeF>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace danfe {
namespace {

using test::readSheets;
using test::Sheets;
using test::Word;

const QString kProtocol = QStringLiteral("135269900012345");

class PaperSheets : public ::testing::Test {
 protected:
  // Prints the invoice with danfe-pdf; the run must succeed.
  Sheets print(int32_t link, const QStringList& options = {}) {
    const QString pdf = fixture.base().file(QStringLiteral("nota%1.pdf").arg(link));
    const test::ProgramRun run = test::runProgram(
        test::builtProgram(QStringLiteral("danfe-pdf")),
        QStringList{fixture.path() + QStringLiteral(";%1;5.20.001").arg(link), pdf} + options);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    lastPdf_ = pdf;
    return readSheets(pdf);
  }
  void addInvoice(int32_t link, int items, ErpBuilder::Columns header = {}) {
    header << std::pair<QString, QVariant>(QStringLiteral("ProtocoloNFe"), kProtocol);
    fixture.addInvoice(link, items, header);
  }
  // "Página n/N" on every sheet but a packing list after them, N counting them all.
  static void expectEverySheetNumbered(const Sheets& sheets, bool packingList = false) {
    const auto total = sheets.pages.size() - (packingList ? 1 : 0);
    for (int page = 1; page <= total; ++page) {
      EXPECT_TRUE(
          sheets.pageText(page).contains(QStringLiteral("Página %1/%2").arg(page).arg(total)))
          << "sheet " << page;
    }
  }
  QString decodeBarcode(int page) { return test::pdfPageBarcode(lastPdf_, page); }

  test::ErpFixture fixture;

 private:
  QString lastPdf_;
};

TEST_F(PaperSheets, LandscapeKeepsEveryBlockOnTheSheetAtAReadableSize) {
  struct Case {
    int32_t link;
    int items;
    int danfePages;
  };
  for (const Case& c : {Case{1, 1, 1}, Case{2, 27, 2}}) {
    addInvoice(c.link, c.items);
    const QString carrier = fixture.load(c.link).carrier.name.split(QLatin1Char(' ')).first();
    ASSERT_FALSE(carrier.isEmpty());
    const Sheets portrait = print(c.link);
    const Sheets landscape = print(c.link, {QStringLiteral("--paisagem")});

    ASSERT_GE(landscape.pages.size(), c.danfePages) << "link " << c.link;
    for (const QSizeF& page : landscape.pages) EXPECT_GT(page.width(), page.height());
    for (const Word& word : landscape.words) {
      const QSizeF& page = landscape.pages.at(word.page - 1);
      EXPECT_TRUE(word.xMin >= 0 && word.yMin >= 0 && word.xMax <= page.width() &&
                  word.yMax <= page.height())
          << "link " << c.link << ", sheet " << word.page << ": " << word.text.toStdString()
          << " at " << word.xMin << "," << word.yMin;
    }
    const QString last = landscape.pageText(c.danfePages);
    EXPECT_TRUE(last.contains(QStringLiteral("Protocolo: ") + kProtocol)) << "link " << c.link;
    EXPECT_TRUE(last.contains(carrier)) << "link " << c.link;
    for (int page = 1; page <= c.danfePages; ++page) {
      EXPECT_TRUE(landscape.pageText(page).contains(QStringLiteral("Impresso por")))
          << "footer, sheet " << page;
    }
    // The same word, portrait and landscape: at least 70 % of its height.
    const QList<Word> upright = portrait.matching(QRegularExpression(QStringLiteral("^DANFE$")));
    const QList<Word> sideways = landscape.matching(QRegularExpression(QStringLiteral("^DANFE$")));
    ASSERT_FALSE(upright.isEmpty());
    ASSERT_FALSE(sideways.isEmpty());
    const double ratio = (sideways.first().yMax - sideways.first().yMin) /
                         (upright.first().yMax - upright.first().yMin);
    EXPECT_GE(ratio, 0.70) << "link " << c.link;
    EXPECT_EQ(decodeBarcode(1).toStdString(), fixture.load(c.link).accessKey.toStdString())
        << "link " << c.link;
  }
}

TEST_F(PaperSheets, AdditionalDataOfAnyLengthIsPrintedWholeAndInOrder) {
  QStringList numbered;
  for (int i = 1; i <= 500; ++i) numbered << QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'));
  const QString longWord = QStringLiteral("XQZKW").repeated(600);
  struct Case {
    int32_t link;
    QString text;
    QString wordPattern;
  };
  for (const Case& c : {Case{3, numbered.join(QLatin1Char(' ')), QStringLiteral("^w\\d{4}$")},
                        Case{4, longWord, QStringLiteral("^[XQZKW]+$")}}) {
    addInvoice(c.link, 3, {{QStringLiteral("DadosAdicionais"), c.text}});
    const Sheets sheets = print(c.link);

    QStringList printed;
    for (const Word& word : sheets.matching(QRegularExpression(c.wordPattern)))
      printed << word.text;
    if (c.link == 3) {
      EXPECT_EQ(printed, numbered) << "every word once, in order";
    } else {
      EXPECT_EQ(printed.join(QString()), longWord) << "the long word broken, not cut";
    }
    EXPECT_GT(sheets.pages.size(), 1)
        << "link " << c.link << ": the text continues on a further sheet";
    EXPECT_EQ(sheets.count(kProtocol), 1) << "link " << c.link;
    EXPECT_TRUE(sheets.pageText(1).contains(QStringLiteral("Protocolo: ") + kProtocol))
        << "the protocol stays on the DANFE page";
    expectEverySheetNumbered(sheets);
  }
}

TEST_F(PaperSheets, SixtyInstallmentsArePrintedOnceEachWithTheProtocol) {
  addInvoice(7, 3, {{QStringLiteral("Tipo"), 2}});
  fixture.builder().addInstallments(7, 60);
  const Sheets sheets = print(7);

  std::map<int, int> seen;
  for (const Word& word : sheets.matching(QRegularExpression(QStringLiteral("^7/\\d+$")))) {
    ++seen[word.text.mid(2).toInt()];
  }
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(seen[i], 1) << "installment 7/" << i;
  EXPECT_EQ(seen.size(), 60u);
  EXPECT_TRUE(sheets.pageText(1).contains(QStringLiteral("Protocolo: ") + kProtocol));
  EXPECT_TRUE(sheets.pageText(1).contains(QStringLiteral("Valor Total da Nota")));
  EXPECT_TRUE(sheets.pageText(2).contains(QStringLiteral("DUPLICATAS (CONTINUAÇÃO)")));
  expectEverySheetNumbered(sheets);
}

TEST_F(PaperSheets, ALongDescriptionContinuesUnderItsItemAndPaginationKeepsEveryItem) {
  // 120 characters, the most the NF-e allows, in words that the page holds nowhere else.
  QStringList words;
  for (int i = 1; words.join(QLatin1Char(' ')).size() < 114; ++i)
    words << QStringLiteral("DESC%1").arg(i, 2, 10, QLatin1Char('0'));
  const QString description = words.join(QLatin1Char(' ')).left(120);
  addInvoice(8, 24);
  fixture.builder().addProduct(QStringLiteral("LONGA"),
                               {{QStringLiteral("Descricao"), description}});
  fixture.builder().addItem(8, 25, QStringLiteral("LONGA"), {{QStringLiteral("Valor"), 777.77}});
  fixture.builder().updateTotals(8);
  const Sheets sheets = print(8);

  QStringList printed;
  for (const Word& word : sheets.matching(QRegularExpression(QStringLiteral("^DESC\\d+$"))))
    printed << word.text;
  EXPECT_EQ(printed.join(QLatin1Char(' ')), description);
  const QList<Word> code = sheets.matching(QRegularExpression(QStringLiteral("^LONGA$")));
  ASSERT_EQ(code.size(), 1);
  const QList<Word> total = sheets.matching(QRegularExpression(QStringLiteral("^777,77$")));
  ASSERT_FALSE(total.isEmpty());
  const QList<Word> first = sheets.matching(QRegularExpression(QStringLiteral("^DESC01$")));
  ASSERT_EQ(first.size(), 1);
  EXPECT_NEAR(first.first().yMin, code.first().yMin, 0.5)
      << "the description starts on the item's row";
  EXPECT_NEAR(total.first().yMin, code.first().yMin, 0.5)
      << "the values stand on the item's first row";
  EXPECT_EQ(code.first().page, 2)
      << "24 rows and 3 more do not fit one page: the item moves on whole";
  for (int item = 1; item <= 24; ++item) {
    EXPECT_EQ(sheets.count(QStringLiteral("P%1").arg(item, 3, 10, QLatin1Char('0'))), 1)
        << "item " << item;
  }
}

// Words of the given pattern in reading order, joined by blanks, each without its trailing comma.
QString joinedWords(const QList<Word>& words, int page = 0) {
  QStringList texts;
  for (const Word& word : words) {
    if (page == 0 || word.page == page) texts << QString(word.text).remove(QLatin1Char(','));
  }
  return texts.join(QLatin1Char(' '));
}

// Numbered words that the sheet holds nowhere else, as many as make the text that long.
QString numberedWords(const QString& stem, int length) {
  QStringList words;
  for (int i = 1; words.join(QLatin1Char(' ')).size() < length; ++i)
    words << stem + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
  return words.join(QLatin1Char(' '));
}

TEST_F(PaperSheets, SerialNumbersAndPackingListDescriptionsContinueOnTheFollowingRows) {
  // One page: four serial numbers that three to a line outgrow their room.
  QStringList serials;
  for (int k = 1; k <= 4; ++k)
    serials << QStringLiteral("SN-%1-ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789").arg(k);
  addInvoice(9, 2);
  ErpBuilder& b = fixture.builder();
  b.addProduct(QStringLiteral("NB"), {{QStringLiteral("Serie"), 1}});
  b.addItem(9, 3, QStringLiteral("NB"), {{QStringLiteral("Quantidade"), 4}});
  for (const QString& serial : serials)
    b.addBreakdownRow(9, QStringLiteral("NB"), {{QStringLiteral("Numero_serie"), serial}});
  b.updateTotals(9);
  const Sheets onePage = print(9);
  ASSERT_EQ(onePage.pages.size(), 1);
  // A line may end after a hyphen of a serial number, where the next line goes on with it.
  const QRegularExpression serialPart(QStringLiteral("^(SN-\\d-|ABCDEFGHIJKLMNOPQRSTUVWXYZ-)"));
  EXPECT_EQ(joinedWords(onePage.matching(serialPart)).replace(QStringLiteral("- "), QStringLiteral("-"))
                .toStdString(),
            serials.join(QLatin1Char(' ')).toStdString())
      << "every serial number once, in order";

  // 26 lines: the packing list follows, with the whole of a 120-character description.
  const QString description = numberedWords(QStringLiteral("CAMISA"), 110).left(120);
  addInvoice(10, 25);
  b.addProduct(QStringLiteral("CAM"),
               {{QStringLiteral("Grade"), 1}, {QStringLiteral("Descricao"), description}});
  b.addItem(10, 26, QStringLiteral("CAM"), {{QStringLiteral("Quantidade"), 2}});
  b.addBreakdownRow(10, QStringLiteral("CAM"),
                    {{QStringLiteral("Cor"), QStringLiteral("01")},
                     {QStringLiteral("Tamanho"), QStringLiteral("M")},
                     {QStringLiteral("Quantidade"), 2}});
  b.updateTotals(10);
  const Sheets withList = print(10);
  const int list = int(withList.pages.size());
  ASSERT_EQ(list, 3) << "two DANFE pages and the packing list";
  EXPECT_TRUE(withList.pageText(list).contains(QStringLiteral("Romaneio da NFe No. 10")));
  EXPECT_EQ(
      joinedWords(withList.matching(QRegularExpression(QStringLiteral("^CAMISA\\d+$"))), list),
      description);
  EXPECT_TRUE(withList.pageText(list).contains(QStringLiteral("COR: AZUL MARINHO TAM: M")));
}

TEST_F(PaperSheets, AnItemTallerThanAPageRunsOnOverThePagesWithItsValuesOnItsFirstRow) {
  const QString description = numberedWords(QStringLiteral("W"), 3000);
  addInvoice(11, 1);
  fixture.builder().addProduct(QStringLiteral("ENORME"),
                               {{QStringLiteral("Descricao"), description}});
  fixture.builder().addItem(11, 2, QStringLiteral("ENORME"), {{QStringLiteral("Valor"), 777.77}});
  fixture.builder().addItem(11, 3, QStringLiteral("P003"));
  fixture.builder().updateTotals(11);
  const Sheets sheets = print(11);
  ASSERT_GE(sheets.pages.size(), 4);
  expectEverySheetNumbered(sheets, true);
  EXPECT_TRUE(sheets.pageText(int(sheets.pages.size()))
                  .startsWith(QStringLiteral("Romaneio da NFe No. 11")))
      << "more rows than a page: the packing list follows, as after any such invoice";

  const QList<Word> words = sheets.matching(QRegularExpression(QStringLiteral("^W\\d{4}$")));
  EXPECT_EQ(joinedWords(words), description) << "every word once, in order";
  const QList<Word> code = sheets.matching(QRegularExpression(QStringLiteral("^ENORME$")));
  ASSERT_EQ(code.size(), 1);
  const QList<Word> total = sheets.matching(QRegularExpression(QStringLiteral("^777,77$")));
  ASSERT_FALSE(total.isEmpty());
  EXPECT_EQ(total.first().page, code.first().page);
  EXPECT_NEAR(total.first().yMin, code.first().yMin, 0.5) << "the values on the item's first row";
  EXPECT_EQ(words.first().page, code.first().page);
  EXPECT_EQ(sheets.count(QStringLiteral("P003")), 2) << "the next item follows the tall one";
  // Each page's rows stay inside its products frame, above the tax block's title.
  const QList<Word> taxTitles = sheets.matching(QRegularExpression(QStringLiteral("^IMPOSTO$")));
  ASSERT_EQ(taxTitles.size(), sheets.pages.size() - 1);
  for (const Word& word : words) {
    for (const Word& title : taxTitles) {
      if (title.page != word.page) continue;
      EXPECT_LT(word.yMax, title.yMin) << word.text.toStdString();
    }
  }
}

}  // namespace
}  // namespace danfe
