#include "invoice/invoice.h"
#include "invoice/text_filters.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

InvoiceItem itemWithCode(const QString& code) {
  InvoiceItem item;
  item.code = code;
  return item;
}

TEST(InvoiceItem, SearchFindsTheFirstItemWithExactlyThatCode) {
  QList<InvoiceItem> items;
  for (const char* code : {"P1", "", "P2", "P1", ""}) items.append(itemWithCode(code));
  items[3].quantity = 99;
  EXPECT_EQ(findItemByCode(items, "P1"), &items[0]);
  EXPECT_EQ(findItemByCode(items, ""), &items[1]);
  EXPECT_EQ(findItemByCode(items, "p1"), nullptr);
  EXPECT_EQ(findItemByCode(items, "P1 "), nullptr);
}

TEST(Invoice, AddressLinesJoinTheirParts) {
  Invoice invoice;
  invoice.recipient.street = "RUA X";
  invoice.recipient.number = "100";
  invoice.recipient.complement = "APTO 3";
  invoice.carrier.street = "AV. Z,";
  invoice.carrier.number = "9";
  EXPECT_EQ(invoice.recipient.addressLine(), "RUA X, 100/APTO 3");
  EXPECT_EQ(invoice.carrier.addressLine(), "AV. Z, 9");
}

TEST(TextFilters, DigitsOnly) {
  EXPECT_EQ(digitsOnly("   "), "");
  EXPECT_EQ(digitsOnly("ISENTO"), "");
  EXPECT_EQ(digitsOnly("35-14/11.99"), "35141199");
  EXPECT_EQ(digitsOnly(" 0 1 "), "01");
}

TEST(TextFilters, AsciiLettersAndDigitsOnly) {
  EXPECT_EQ(digitsAndLettersOnly(QStringLiteral("abc-1 2/Ç")), "abc12");
  EXPECT_EQ(digitsAndLettersOnly(QStringLiteral("São-Paulo 9")), "SoPaulo9");
  EXPECT_EQ(digitsAndLettersOnly(""), "");
}

TEST(TextFilters, AccentsGiveWayToPlainLettersKeepingTheLength) {
  EXPECT_EQ(removeAccents(QStringLiteral("Ribeirão Preto"), false), "RIBEIRAO PRETO");
  EXPECT_EQ(removeAccents(QStringLiteral("Ribeirão Preto"), true), "Ribeirao Preto");
  EXPECT_EQ(removeAccents(QStringLiteral("ÁÃÂÀ éêè ÍÌÎ õòÔ ÚÙÛÜ Ññ Çç º ª § ´"), true),
            "AAAA eee III ooO UUUU Nn Cc o a P '");
  // Letters with a diaeresis other than Ü have no plain form here.
  EXPECT_EQ(removeAccents(QStringLiteral("Äëïö"), true), QStringLiteral("Äëïö"));
  EXPECT_EQ(removeAccents(QStringLiteral("ação"), false), "ACAO");
}

}  // namespace
}  // namespace danfe
