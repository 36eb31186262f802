#pragma once

#include <QString>
#include <QStringList>

namespace danfe::test {

// What a reviewer needs when a drawing no longer matches its recording: for each page that
// changed (a run's heading and the page its marks fell on), how many lines went and came, and
// the first few of them, "-" for the recorded line and "+" for the drawn one.  Empty when the
// two transcripts are equal.
QString describeChanges(const QString& recorded, const QString& drawn, int linesShown = 5);

}  // namespace danfe::test
