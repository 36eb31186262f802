#include "support/recording_target.h"
#include "support/transcript_diff.h"

#include <gtest/gtest.h>

#include <array>

namespace danfe::test {
namespace {

const QString kRecorded = QStringLiteral(
    "== paper portrait\n"
    "pages=2 clears=0 ended=1 orientation=portrait\n"
    "p1 box x=15 y=15 w=9047 h=252 r=90 pen=6\n"
    "p1 text x=105 y=60 size=6 italic \"Emitente\"\n"
    "p1 text x=105 y=260 size=8 \"A\"\n"
    "p2 text x=105 y=60 size=6 italic \"Emitente\"\n"
    "p2 line x=0 y=906 x2=11339 y2=906 pen=1 dotted\n"
    "== canvas page 1\n"
    "pages=1 clears=1 ended=0 orientation=none\n"
    "p1 text x=105 y=60 size=6 italic \"Emitente\"\n");

struct ChangeCase {
  const char* name;
  QString before, after;  // a line of the recording and what replaces it ("" drops it)
  QString description;
};

// What a failing comparison tells: the page, how many lines went and came, and those lines; a
// line added or dropped does not count the lines after it as changed.
TEST(TranscriptDiff, NamesEachChangedPageWithItsCountAndFirstLines) {
  const ChangeCase cases[] = {
      {"text moved on the second page", "p2 text x=105 y=60 size=6 italic \"Emitente\"",
       "p2 text x=115 y=60 size=6 italic \"Emitente\"",
       "paper portrait, page 2: 2 lines changed (-1 +1)\n"
       "  - p2 text x=105 y=60 size=6 italic \"Emitente\"\n"
       "  + p2 text x=115 y=60 size=6 italic \"Emitente\"\n"},
      {"box dropped", "p1 box x=15 y=15 w=9047 h=252 r=90 pen=6\n", "",
       "paper portrait, page 1: 1 line changed (-1 +0)\n"
       "  - p1 box x=15 y=15 w=9047 h=252 r=90 pen=6\n"},
      {"line added at the top of a page", "p2 text x=105 y=60",
       "p2 line x=0 y=0 x2=10 y2=0 pen=1\np2 text x=105 y=60",
       "paper portrait, page 2: 1 line changed (-0 +1)\n"
       "  + p2 line x=0 y=0 x2=10 y2=0 pen=1\n"},
      {"a page more", "pages=2 clears=0", "pages=3 clears=0",
       "paper portrait: 2 lines changed (-1 +1)\n"
       "  - pages=2 clears=0 ended=1 orientation=portrait\n"
       "  + pages=3 clears=0 ended=1 orientation=portrait\n"},
      {"a bar more on the canvas", "orientation=none", "orientation=none\np1 bar x=1 y=2 w=3 h=4",
       "canvas page 1, page 1: 1 line changed (-0 +1)\n"
       "  + p1 bar x=1 y=2 w=3 h=4\n"},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    QString drawn = kRecorded;
    ASSERT_TRUE(drawn.contains(c.before));
    drawn.replace(drawn.indexOf(c.before), c.before.size(), c.after);
    EXPECT_EQ(describeChanges(kRecorded, drawn).toStdString(), c.description.toStdString());
  }
  EXPECT_TRUE(describeChanges(kRecorded, kRecorded).isEmpty());
}

TEST(TranscriptDiff, ShowsTheFirstLinesOfAPageAndCountsThemAll) {
  QString drawn = kRecorded;
  drawn.replace(QStringLiteral("p1 text"), QStringLiteral("p1 text size=7"));
  EXPECT_EQ(describeChanges(kRecorded, drawn, 2).toStdString(),
            "paper portrait, page 1: 4 lines changed (-2 +2)\n"
            "  - p1 text x=105 y=60 size=6 italic \"Emitente\"\n"
            "  - p1 text x=105 y=260 size=8 \"A\"\n"
            "canvas page 1, page 1: 2 lines changed (-1 +1)\n"
            "  - p1 text x=105 y=60 size=6 italic \"Emitente\"\n"
            "  + p1 text size=7 x=105 y=60 size=6 italic \"Emitente\"\n");
}

// A frame with rounded corners as the drawing routines draw it, one of its eight marks moved by
// the offset of that mark (twips, or radians for the last corner's end).
QString frameTranscript(const std::array<double, 8>& offset) {
  RecordingTarget target;
  target.line(190 + offset[0], 200, 1010, 200);
  target.line(100, 290 + offset[1], 100, 610);
  target.line(190, 700 + offset[2], 1010, 700);
  target.line(1100 + offset[3], 290, 1100, 610);
  target.circle(190 + offset[4], 290, 90, 1.5708, 3.1416);
  target.circle(1010, 290 + offset[5], 90, 0, 1.5708);
  target.circle(190, 610, 90 + offset[6], 3.1416, 4.7124);
  target.circle(1010, 610, 90, 4.7124 + offset[7], 0);
  return target.transcript();
}

// A frame is one box line only when all eight marks agree: a side or corner out of place shows
// as the marks themselves, so that the recording cannot hide it.
TEST(RecordingTranscript, AFrameIsOneBoxLineOnlyWhenEveryMarkIsInPlace) {
  EXPECT_EQ(frameTranscript({}).toStdString(),
            "pages=1 clears=0 ended=0 orientation=none\n"
            "p1 box x=100 y=200 w=1000 h=500 r=90 pen=1\n");
  for (size_t moved = 0; moved < 8; ++moved) {
    SCOPED_TRACE(moved);
    std::array<double, 8> offset{};
    offset[moved] = 1;
    const QString transcript = frameTranscript(offset);
    EXPECT_FALSE(transcript.contains(QStringLiteral(" box "))) << transcript.toStdString();
    EXPECT_EQ(transcript.count(QLatin1Char('\n')), 9);
  }
}

}  // namespace
}  // namespace danfe::test
