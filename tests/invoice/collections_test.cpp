#include "invoice/class_nota.h"
#include "invoice/text_filters.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::MessageRecorder;
using test::TempBase;

ClassItem itemDe(const QString& codigo) {
  ClassItem item;
  item.Codigo = codigo;
  return item;
}

TEST(ClassItens, KeepsOrderWithOneBasedPositions) {
  ClassItens itens;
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

TEST(ClassItens, ItemOutsideTheRangeRaisesToTheCaller) {
  ClassItens itens;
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

TEST(ClassItens, AddAndRemoveReportTheirOwnFailuresAndReturn) {
  TempBase base;
  MessageRecorder recorder;
  ClassDuplicatas duplicatas;
  duplicatas.Add(ClassDuplicata{}, 7);
  duplicatas.Add(ClassDuplicata{}, 7);  // the same key twice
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

TEST(ClassItens, SearchFindsTheFirstItemWithExactlyThatCode) {
  ClassItens itens;
  for (const char* codigo : {"P1", "", "P2", "P1", ""}) itens.Add(itemDe(codigo), 0);
  itens.Item(4).Quantidade = 99;
  EXPECT_EQ(itens.Func_Pesq_Produto("P1"), &itens.Item(1));
  EXPECT_EQ(itens.Func_Pesq_Produto(""), &itens.Item(2));
  EXPECT_EQ(itens.Func_Pesq_Produto("p1"), nullptr);
  EXPECT_EQ(itens.Func_Pesq_Produto("P1 "), nullptr);
}

TEST(ClassNota, NeverLoadedRecordHasEmptyCollections) {
  ClassNota nota;
  EXPECT_EQ(nota.itens().Count(), 0);
  EXPECT_EQ(nota.Duplicatas().Count(), 0);
  EXPECT_EQ(nota.Quantidade_Linhas(), 0);
}

struct LinhasCase {
  bool serie;
  bool tapete;
  int grades;
  int32_t linhas;
};

TEST(ClassNota, BreakdownLinesPerItem) {
  const LinhasCase cases[] = {
      {true, false, 0, 1}, {true, false, 3, 1}, {true, false, 4, 2}, {true, false, 7, 3},
      {false, true, 6, 2}, {false, false, 0, 0}, {false, false, 5, 5},
  };
  for (const LinhasCase& c : cases) {
    ClassNota nota;
    ClassItem item;
    item.UsaSerie = c.serie;
    item.UsaTapete = c.tapete;
    for (int i = 0; i < c.grades; ++i) item.Grades.Add(ClassGrade{}, 0);
    nota.itens().Add(item, 0);
    EXPECT_EQ(nota.Quantidade_Linhas(), c.linhas)
        << "serie " << c.serie << " tapete " << c.tapete << " grades " << c.grades;
  }
}

TEST(ClassNota, BreakdownLinesAddUpOverItems) {
  ClassNota nota;
  ClassItem serie;
  serie.UsaSerie = true;
  for (int i = 0; i < 4; ++i) serie.Grades.Add(ClassGrade{}, 0);
  ClassItem grade;
  for (int i = 0; i < 3; ++i) grade.Grades.Add(ClassGrade{}, 0);
  nota.itens().Add(serie, 0);
  nota.itens().Add(grade, 0);
  EXPECT_EQ(nota.Quantidade_Linhas(), 5);
}

TEST(ClassNota, AddressLinesJoinTheirParts) {
  ClassNota nota;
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
  EXPECT_EQ(Func_Somente_Numeros("   "), "");
  EXPECT_EQ(Func_Somente_Numeros("ISENTO"), "");
  EXPECT_EQ(Func_Somente_Numeros("35-14/11.99"), "35141199");
  EXPECT_EQ(Func_Somente_Numeros(" 0 1 "), "01");
}

TEST(TextFilters, AsciiLettersAndDigitsOnly) {
  EXPECT_EQ(Func_Somente_Numero_E_Caracteres(QStringLiteral("abc-1 2/Ç")), "abc12");
  EXPECT_EQ(Func_Somente_Numero_E_Caracteres(QStringLiteral("São-Paulo 9")), "SoPaulo9");
  EXPECT_EQ(Func_Somente_Numero_E_Caracteres(""), "");
}

TEST(TextFilters, AccentsGiveWayToPlainLettersKeepingTheLength) {
  EXPECT_EQ(Func_Tira_Acentos(QStringLiteral("Ribeirão Preto"), false), "RIBEIRAO PRETO");
  EXPECT_EQ(Func_Tira_Acentos(QStringLiteral("Ribeirão Preto"), true), "Ribeirao Preto");
  EXPECT_EQ(Func_Tira_Acentos(QStringLiteral("ÁÃÂÀ éêè ÍÌÎ õòÔ ÚÙÛÜ Ññ Çç º ª § ´"), true),
            "AAAA eee III ooO UUUU Nn Cc o a P '");
  // Letters with a diaeresis other than Ü have no plain form here.
  EXPECT_EQ(Func_Tira_Acentos(QStringLiteral("Äëïö"), true), QStringLiteral("Äëïö"));
  EXPECT_EQ(Func_Tira_Acentos(QStringLiteral("ação"), false), "ACAO");
}

}  // namespace
}  // namespace danfe
