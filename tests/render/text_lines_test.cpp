#include "render/drawing_primitives.h"
#include "render/text_lines.h"
#include "render_fixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace danfe {
namespace {

class TextLines : public test::OnRecordingTarget {
 protected:
  TextLines() { target.setFontSize(8); }
  static constexpr int32_t kWidth = 3000;
};

// Ordinary texts wrap exactly as the printing routine counts them, so boxes keep their height.
TEST_F(TextLines, OrdinaryTextsWrapAsTheLineCounterCounts) {
  const QString texts[] = {
      QStringLiteral(" "),
      QStringLiteral("UMA LINHA "),
      QStringLiteral("LINHA UM\r\nLINHA DOIS\r\nProtocolo: 135240000012345 "),
      QStringLiteral("\r\nProtocolo: 135240000012345 "),
      QStringLiteral("PALAVRA ").repeated(30),
      QStringLiteral("CPRO01-").repeated(60) + QLatin1Char(' '),
  };
  for (const QString& text : texts) {
    const QStringList lines = wrappedLines(run, text, kWidth);
    EXPECT_EQ(lines.size(), countWrappedLines(run, text, kWidth, true, false))
        << text.toStdString();
    EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')),
              QString(text).remove(QStringLiteral("\r\n")).remove(QLatin1Char(' ')));
  }
}

// A line ends where Unicode's line breaking rules let it (after a blank, after a hyphen or a
// slash before a letter) before a word is broken between characters; an amount, a date or a
// code's digits after its hyphen stay whole.
TEST_F(TextLines, BreaksWhereUnicodeLetsALineBreak) {
  const struct {
    const char* name;
    QString text;
    QString width;  // the lines are narrower than this text
    QStringList lines;
  } cases[] = {
      {"after hyphens", QStringLiteral("CPRO01-CPRO02-CPRO03-CPRO04 "),
       QStringLiteral("CPRO01-CPRO02-CPR"),
       {QStringLiteral("CPRO01-CPRO02-"), QStringLiteral("CPRO03-CPRO04 ")}},
      {"after slashes", QStringLiteral("CAIXA/PACOTE/UNIDADE/FARDO "),
       QStringLiteral("CAIXA/PACOTE/UNI"),
       {QStringLiteral("CAIXA/PACOTE/"), QStringLiteral("UNIDADE/FARDO ")}},
      {"not inside an amount", QStringLiteral("TOTAL 1.851.851,70 "),
       QStringLiteral("TOTAL 1.851.85"),
       {QStringLiteral("TOTAL "), QStringLiteral("1.851.851,70 ")}},
      {"not inside a date", QStringLiteral("VENCIMENTO 15/07/2026 "),
       QStringLiteral("VENCIMENTO 15/07/"),
       {QStringLiteral("VENCIMENTO "), QStringLiteral("15/07/2026 ")}},
      {"not at a hyphen before digits", QStringLiteral("LOTE L2026-07 "),
       QStringLiteral("LOTE L2026-0"), {QStringLiteral("LOTE "), QStringLiteral("L2026-07 ")}},
      {"not inside a web address", QStringLiteral("PORTAL www.nfe.fazenda.gov.br/portal "),
       QStringLiteral("PORTAL www.nfe.fazenda.gov.br/po"),
       {QStringLiteral("PORTAL "), QStringLiteral("www.nfe.fazenda.gov.br/portal ")}},
      {"not inside an e-mail address", QStringLiteral("EMAIL vendas-sul@loja.com.br "),
       QStringLiteral("EMAIL vendas-sul@loja.com.b"),
       {QStringLiteral("EMAIL "), QStringLiteral("vendas-sul@loja.com.br ")}},
  };
  for (const auto& c : cases) {
    const auto width = int32_t(target.textWidth(c.width));
    EXPECT_EQ(wrappedLines(run, c.text, width).join(u'|'), c.lines.join(u'|')) << c.name;
    EXPECT_EQ(countWrappedLines(run, c.text, width, true, false), c.lines.size()) << c.name;
  }
}

TEST_F(TextLines, AWordLongerThanALineIsBrokenNotCut) {
  const QString word = QStringLiteral("XQZKW").repeated(200);
  const QStringList lines =
      wrappedLines(run, QStringLiteral("ANTES ") + word + QStringLiteral(" DEPOIS "), kWidth);
  ASSERT_GT(lines.size(), 3);
  EXPECT_EQ(lines.first(), QStringLiteral("ANTES "));
  EXPECT_EQ(lines.last(), QStringLiteral("DEPOIS "));
  EXPECT_EQ(lines.mid(1, lines.size() - 2).join(QString()).trimmed(), word);
  for (const QString& line : lines)
    EXPECT_LT(target.textWidth(line.trimmed()), kWidth) << line.toStdString();
}

// Wrapping costs the text's length: a 200 KB word took minutes when every line it was broken
// into measured the whole rest of it, and a megabyte of short words was moved once per word.
TEST_F(TextLines, LongTextsWrapInTimeThatFollowsTheirLength) {
  const QString word = QStringLiteral("XQZKWmiil").repeated(22'000);
  const QString words = QStringLiteral("PALAVRA ").repeated(130'000);
  for (const QString& text : {word, words}) {
    QElapsedTimer timer;
    timer.start();
    const QStringList lines = wrappedLines(run, text, kWidth);
    EXPECT_LT(timer.elapsed(), 10'000) << text.size();
    EXPECT_EQ(lines.join(QString()), text);
  }
  // Each line of the broken word is the longest beginning of the rest that fits.
  const QStringList lines = wrappedLines(run, word, kWidth);
  qsizetype start = 0;
  for (qsizetype i = 0; i + 1 < lines.size(); start += lines.at(i).size(), ++i) {
    ASSERT_LT(target.textWidth(lines.at(i)), kWidth) << i;
    ASSERT_GE(target.textWidth(word.mid(start, lines.at(i).size() + 1)), kWidth) << i;
  }
}

TEST_F(TextLines, ACellWrapsOnlyWhenWiderThanItsColumn) {
  target.setFontSize(5);
  const QString fits = QStringLiteral("CAMISETA");
  EXPECT_EQ(cellLines(run, fits, kWidth), QStringList{fits});
  const QString wide = QStringLiteral("CAMISETA MALHA PENTEADA ").repeated(4).trimmed();
  const QStringList lines = cellLines(run, wide, kWidth);
  ASSERT_GT(lines.size(), 1);
  EXPECT_EQ(lines.join(QString()), wide);
  for (const QString& line : lines)
    EXPECT_LE(target.textWidth(line), kWidth - 60) << line.toStdString();
}

}  // namespace
}  // namespace danfe
