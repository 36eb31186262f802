#include "invoice/invoice.h"
#include "invoice/text_filters.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::MessageRecorder;
using test::TempBase;

InvoiceItem itemDe(const QString& codigo) {
  InvoiceItem item;
  item.Codigo = codigo;
  return item;
}

TEST(InvoiceItems, KeepsOrderWithOneBasedPositions) {
  InvoiceItems itens;
  EXPECT_EQ(itens.Count(), 0);
  itens.Add(itemDe("A"), 0);
  itens.Add(itemDe("B"), 0);
  itens.Add(itemDe("C"), 0);
  EXPECT_EQ(itens.Count(), 3);
  EXPECT_EQ(itens.Item(1).Codigo, "A");
  EXPECT_EQ(itens.Item(3).Codigo, "C");
  itens.Remove(2);
  EXPECT_EQ(itens.Count(), 2);
  EXPECT_EQ(itens.Item(2).Codigo, "C");
}

TEST(InvoiceItems, ItemOutsideTheRangeRaisesToTheCaller) {
  InvoiceItems itens;
  itens.Add(itemDe("A"), 0);
  for (int16_t posicao : {0, 2, -1}) {
    try {
      itens.Item(posicao);
      ADD_FAILURE() << "position " << posicao;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), errnum::kSubscriptOutOfRange);
    }
  }
}

TEST(InvoiceItems, AddAndRemoveReportTheirOwnFailuresAndReturn) {
  TempBase base;
  MessageRecorder recorder;
  Installments duplicatas;
  duplicatas.Add(Installment{}, 7);
  duplicatas.Add(Installment{}, 7);  // the same key twice
  EXPECT_EQ(duplicatas.Count(), 1);
  duplicatas.Remove(5);
  EXPECT_EQ(duplicatas.Count(), 1);
  ASSERT_EQ(recorder.texts().size(), 2);
  EXPECT_TRUE(recorder.texts()[0].startsWith("Ocorreu o erro 457 - "));
  EXPECT_TRUE(recorder.texts()[0].contains("(ClassDuplicatas.Add)"));
  EXPECT_TRUE(recorder.texts()[1].startsWith("Ocorreu o erro 9 - Subscrito fora do intervalo"));
  EXPECT_TRUE(recorder.texts()[1].contains("(ClassDuplicatas.Remove)"));
  EXPECT_EQ(base.logLines().size(), 2);
}

TEST(InvoiceItems, SearchFindsTheFirstItemWithExactlyThatCode) {
  InvoiceItems itens;
  for (const char* codigo : {"P1", "", "P2", "P1", ""}) itens.Add(itemDe(codigo), 0);
  itens.Item(4).Quantidade = 99;
  EXPECT_EQ(itens.findProduct("P1"), &itens.Item(1));
  EXPECT_EQ(itens.findProduct(""), &itens.Item(2));
  EXPECT_EQ(itens.findProduct("p1"), nullptr);
  EXPECT_EQ(itens.findProduct("P1 "), nullptr);
}

TEST(Invoice, NeverLoadedRecordHasEmptyCollections) {
  Invoice nota;
  EXPECT_EQ(nota.itens().Count(), 0);
  EXPECT_EQ(nota.Duplicatas().Count(), 0);
}

TEST(Invoice, AddressLinesJoinTheirParts) {
  Invoice nota;
  nota.EnderecoDest = "RUA X";
  nota.NumeroDest = "100";
  nota.ComplementoDest = "APTO 3";
  nota.Endereco_Logradouro_Ent = "RUA Y";
  nota.Endereco_Numero_Ent = "7";
  nota.EnderecoTransp = "AV. Z,";
  nota.NumeroTrans = "9";
  EXPECT_EQ(nota.Endereco_Completo_Dest(), "RUA X, 100/APTO 3");
  EXPECT_EQ(nota.Endereco_Completo_Ent(), "RUA Y, 7");
  EXPECT_EQ(nota.Endereco_Completo_Transp(), "AV. Z, 9");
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
