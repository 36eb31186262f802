#include "support/pdf_words.h"

#include "support/program_run.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace danfe::test {
namespace {

QString unescaped(QString text) {
  return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
      .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

}  // namespace

QList<Word> Sheets::matching(const QRegularExpression& pattern) const {
  QList<Word> found;
  for (const Word& word : words) {
    if (pattern.match(word.text).hasMatch()) found << word;
  }
  return found;
}

int Sheets::count(const QString& text) const {
  return int(std::count_if(words.begin(), words.end(), [&](const Word& w) { return w.text == text; }));
}

QString Sheets::pageText(int page) const {
  QStringList texts;
  for (const Word& word : words) {
    if (word.page == page) texts << word.text;
  }
  return texts.join(QLatin1Char(' '));
}

Sheets readSheets(const QString& pdf) {
  const QString html =
      runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")})
          .out;
  static const QRegularExpression element(QStringLiteral(
      R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>)re"));
  Sheets sheets;
  for (const QRegularExpressionMatch& m : element.globalMatch(html)) {
    if (!m.captured(1).isEmpty()) {
      sheets.pages << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
      continue;
    }
    sheets.words << Word{int(sheets.pages.size()), m.captured(3).toDouble(),
                         m.captured(4).toDouble(), m.captured(5).toDouble(),
                         m.captured(6).toDouble(), unescaped(m.captured(7))};
  }
  std::stable_sort(sheets.words.begin(), sheets.words.end(), [](const Word& a, const Word& b) {
    if (a.page != b.page) return a.page < b.page;
    if (std::abs(a.yMin - b.yMin) > 1) return a.yMin < b.yMin;
    return a.xMin < b.xMin;
  });
  return sheets;
}

}  // namespace danfe::test
