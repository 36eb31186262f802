#pragma once

#include <QList>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>

namespace danfe::test {

// One word of `pdftotext -bbox`: its sheet (from 1) and its box in points.
struct Word {
  int page = 0;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  QString text;
};

struct Sheets {
  QList<QSizeF> pages;
  QList<Word> words;  // in reading order: page, then line, then left to right

  QList<Word> matching(const QRegularExpression& pattern) const;
  int count(const QString& text) const;
  QString pageText(int page) const;
};

// Pages and words of `pdftotext -bbox`, words sorted into reading order.
Sheets readSheets(const QString& pdf);

}  // namespace danfe::test
