#include "demodata/erp_builder.h"
#include "invoice/invoice.h"
#include "loaded_window.h"

#include <QTest>

namespace danfe {
namespace {

using namespace test;

const QString kOtherInvoice = "A chave da NFe não pertence a esta nota.";

QString keyFor(int32_t number) {
  return accessKeyFor("35", QDate(2026, 12, 10), kEmitterCnpj, 1, number);
}

// A key whose check digit is wrong.
QString withWrongDigit(const QString& key) {
  return key.left(43) + QString::number((key.right(1).toInt() + 1) % 10);
}

class AccessKey : public LoadedWindow {
 protected:
  // Opens invoice 1234 with no stored key, then types `typed` into the empty key field.
  void type(const QString& typed) {
    if (!window) {
      erp.addInvoice(1234, 1, {{"ChaveNFe", QVariant()}});
      open(1234);
      MessageRecorder::current().clear();
    }
    edit("TxChave")->clear();
    QTest::keyClicks(edit("TxChave"), typed);
  }
};

TEST_F(AccessKey, AnEmptyFieldKeepsTheButtonsDisabled) {
  type("");
  EXPECT_EQ(edit("TxChave")->text(), "");
  EXPECT_FALSE(buttonsEnabled());
  EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(AccessKey, TypingTheKeyEnablesTheButtonsAtTheRightLastDigit) {
  const QString key = keyFor(1234);
  type(key.left(43));
  EXPECT_FALSE(buttonsEnabled());
  EXPECT_EQ(keyColour(), kRed);
  QTest::keyClicks(edit("TxChave"), key.right(1));
  EXPECT_TRUE(buttonsEnabled());
  EXPECT_EQ(keyColour(), kBlack);
  EXPECT_TRUE(shownTexts().isEmpty());
  EXPECT_EQ(key.mid(25, 9), "000001234");
}

// One key for each outcome of the check (the keys judged are tabled with the check itself):
// accepted, refused quietly in red, refused with a word to the operator.
TEST_F(AccessKey, ShowsEachOutcomeOfTheCheck) {
  const struct {
    const char* name;
    QString key;
    bool accepted;
    QStringList shown;
  } cases[] = {
      {"this invoice's key", keyFor(1234), true, {}},
      {"wrong check digit", withWrongDigit(keyFor(1234)), false, {}},
      {"another invoice", keyFor(1235), false, {kOtherInvoice}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRecorder::current().clear();
    type(c.key);
    EXPECT_EQ(buttonsEnabled(), c.accepted);
    EXPECT_EQ(keyColour(), c.accepted ? kBlack : kRed);
    EXPECT_EQ(shownTexts(), c.shown);
  }
}

TEST_F(AccessKey, ALetterAmongTheDigitsIsReportedUnderTheCheckDigitRoutine) {
  QString key = keyFor(1234);
  key[9] = 'a';
  type(key);
  EXPECT_FALSE(buttonsEnabled());
  EXPECT_EQ(keyColour(), kRed);
  ASSERT_EQ(shownTexts().size(), 1);
  EXPECT_EQ(MessageRecorder::current().messages()[0].icon, MessageIcon::Error);
  EXPECT_TRUE(shownTexts()[0].endsWith("(Rotinas_NFe.Func_Calcula_DV_Modulo11)"));
  EXPECT_EQ(erp.base().logLines().size(), 1);
}

TEST_F(AccessKey, AnotherInvoicesKeyIsAnInformation) {
  type(keyFor(1235));
  ASSERT_EQ(MessageRecorder::current().messages().size(), 1);
  EXPECT_EQ(MessageRecorder::current().messages()[0].icon, MessageIcon::Information);
  EXPECT_TRUE(erp.base().logLines().isEmpty());
}

using KeyFill = LoadedWindow;

TEST_F(KeyFill, TakesTheDigitsOfAKeyOnTheClipboard) {
  const QString key = keyFor(1234);
  QString dotted;
  for (int i = 0; i < key.size(); i += 4) dotted += key.mid(i, 4) + (i % 8 ? " " : ".");
  QApplication::clipboard()->setText("Chave: " + dotted);
  erp.addInvoice(1234, 1, {{"ChaveNFe", ""}});
  open(1234);
  EXPECT_EQ(edit("TxChave")->text(), key);
  EXPECT_TRUE(buttonsEnabled());
  EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(KeyFill, TakesAKeyWithLettersFromTheClipboard) {
  const QString key = accessKeyFor("35", QDate(2026, 12, 10), "XT9CDVWJ000172", 1, 1234);
  QApplication::clipboard()->setText(key.left(20).toLower() + " " + key.mid(20));
  erp.addInvoice(1234, 1, {{"ChaveNFe", ""}});
  open(1234);
  EXPECT_EQ(edit("TxChave")->text(), key);
  EXPECT_TRUE(buttonsEnabled());
}

TEST_F(KeyFill, AStoredKeyWinsOverTheClipboardEvenWhenItFails) {
  QApplication::clipboard()->setText(keyFor(1234));
  const QString stored = withWrongDigit(keyFor(1234));
  erp.addInvoice(1234, 1, {{"ChaveNFe", stored}});
  open(1234);
  EXPECT_EQ(edit("TxChave")->text(), stored);
  EXPECT_FALSE(buttonsEnabled());
  EXPECT_EQ(keyColour(), kRed);
}

TEST_F(KeyFill, LeavesTheFieldEmptyForAClipboardWithoutThisInvoicesKey) {
  const struct {
    const char* name;
    QString clipboard;
    QStringList shown;
  } cases[] = {
      {"a text", "bom dia", {}},
      {"another invoice", keyFor(1235), {kOtherInvoice}},
  };
  int32_t link = 1233;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRecorder::current().clear();
    QApplication::clipboard()->setText(c.clipboard);
    erp.addInvoice(++link, 1, {{"Numero", 1234}, {"ChaveNFe", QVariant()}});
    open(link);
    EXPECT_EQ(edit("TxChave")->text(), "");
    EXPECT_FALSE(buttonsEnabled());
    EXPECT_EQ(shownTexts(), c.shown);
  }
}

}  // namespace
}  // namespace danfe
