#include "support/transcript_diff.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace danfe::test {
namespace {

// A transcript's lines under the pages they belong to, pages in the order first seen.  A run
// opens with "== heading"; its marks start with "p<page> "; its other lines (page count,
// orientation) belong to the run itself.
struct Pages {
  QStringList order;
  QHash<QString, QStringList> lines;

  void add(const QString& page, const QString& line) {
    if (!lines.contains(page)) order.append(page);
    lines[page].append(line);
  }
};

QString pageOf(const QString& run, const QString& line) {
  static const QRegularExpression markOfPage(QStringLiteral("^p(\\d+) "));
  const QRegularExpressionMatch mark = markOfPage.match(line);
  if (!mark.hasMatch()) return run;
  return QStringLiteral("%1, page %2").arg(run, mark.captured(1));
}

Pages pagesOf(const QString& transcript) {
  Pages pages;
  QString run;
  for (const QString& line : transcript.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (line.startsWith(QStringLiteral("== "))) {
      run = line.mid(3);
      continue;
    }
    pages.add(pageOf(run, line), line);
  }
  return pages;
}

// The lines to take out of `recorded` ("-") and put in ("+") to make `drawn`, in page order,
// from their longest common subsequence: a line added early does not mark the rest as moved.
QStringList editsBetween(const QStringList& recorded, const QStringList& drawn) {
  qsizetype head = 0;
  while (head < recorded.size() && head < drawn.size() && recorded[head] == drawn[head]) ++head;
  qsizetype tail = 0;
  while (tail < recorded.size() - head && tail < drawn.size() - head &&
         recorded[recorded.size() - 1 - tail] == drawn[drawn.size() - 1 - tail])
    ++tail;
  const QStringList a = recorded.mid(head, recorded.size() - head - tail);
  const QStringList b = drawn.mid(head, drawn.size() - head - tail);
  // common[i][j]: the longest common subsequence of a from i and b from j.
  const auto columns = size_t(b.size() + 1);
  std::vector<int> common(size_t(a.size() + 1) * columns, 0);
  const auto at = [&](qsizetype i, qsizetype j) -> int& {
    return common[size_t(i) * columns + size_t(j)];
  };
  for (qsizetype i = a.size() - 1; i >= 0; --i) {
    for (qsizetype j = b.size() - 1; j >= 0; --j)
      at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
  }
  QStringList edits;
  qsizetype i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      ++i, ++j;
    } else if (j == b.size() || (i < a.size() && at(i + 1, j) >= at(i, j + 1))) {
      edits.append(QStringLiteral("- ") + a[i++]);
    } else {
      edits.append(QStringLiteral("+ ") + b[j++]);
    }
  }
  return edits;
}

QString describePage(const QString& page, const QStringList& edits, int linesShown) {
  const auto removed = std::count_if(edits.begin(), edits.end(),
                                     [](const QString& edit) { return edit.startsWith('-'); });
  QString text = QStringLiteral("%1: %2 %3 changed (-%4 +%5)\n")
                     .arg(page)
                     .arg(edits.size())
                     .arg(edits.size() == 1 ? QStringLiteral("line") : QStringLiteral("lines"))
                     .arg(removed)
                     .arg(edits.size() - removed);
  for (const QString& edit : edits.mid(0, linesShown)) text += QStringLiteral("  ") + edit + '\n';
  return text;
}

}  // namespace

QString describeChanges(const QString& recorded, const QString& drawn, int linesShown) {
  const Pages before = pagesOf(recorded);
  const Pages after = pagesOf(drawn);
  QStringList order = before.order;
  for (const QString& page : after.order) {
    if (!order.contains(page)) order.append(page);
  }
  QString description;
  for (const QString& page : order) {
    const QStringList edits = editsBetween(before.lines.value(page), after.lines.value(page));
    if (!edits.isEmpty()) description += describePage(page, edits, linesShown);
  }
  return description;
}

}  // namespace danfe::test
