#pragma once

#include <QString>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <cstdint>

namespace danfe {

class DrawingTarget;
struct RenderContext;

// The length of the longest piece of the text from the position `from` that is no wider than
// the width.  The characters' own advances, summed from `from`, tell roughly where the piece
// ends; exact widths of pieces near that estimate, in steps that double, then settle it.  Only
// pieces about as long as the answer are measured, so breaking a long text into lines costs
// its length, not its length squared.
qsizetype fittingLength(const DrawingTarget& target, const QString& text, double width,
                        qsizetype from = 0);

// Reads a text word by word, each word with its trailing blank or line end.  A line feed ends a
// word only when a blank follows it somewhere.  A word in which a line may break by Unicode's
// line breaking rules (after a hyphen or a slash before a letter; never inside a number) is read
// in pieces, each up to such a place, so that a line can end there.  Reading never moves the
// text, so a text of any length is read in one pass.
class WordReader {
 public:
  explicit WordReader(QString text);
  // The next word or piece of a word; empty after the last.
  QString next();

 private:
  // Where the character next occurs from the reading position, -1 when it no longer does.
  qsizetype following(QChar character, qsizetype& known) const;
  // The first place after the reading position and before the word's end where a line may
  // break, else the word's end.
  qsizetype pieceEnd(qsizetype wordEnd);

  QString text_;
  QTextBoundaryFinder breaks_;
  qsizetype position_ = 0;
  qsizetype blank_;
  qsizetype lineFeed_;
};

// A wrapped line ends where its text has a line feed; the line end itself is not printed.
bool endsWithLineFeed(const QString& line);
QString withoutLineEnd(QString line);

// The lines a text wraps into at the width, in the current font of the run's target, by the rule
// of printWrapped: a word or piece of a word as WordReader reads them (with its trailing blank or
// line end) joins the line while the line stays narrower than the width, a line feed ends a line
// and is not kept.  A piece wider than the width is broken between characters, so no line runs
// past the width.
QStringList wrappedLines(RenderContext& run, const QString& text, int32_t width);

// The text after its first wrapped lines, as it is written, without blanks at its ends (a word
// broken between two lines goes on in the rest where the lines left it).
QString textAfter(const QString& text, const QStringList& lines);

// The same lines for a table cell: a one-line text no wider than the width stays one line, as it
// always printed; a wider one, or one with line feeds, is wrapped to the width less the padding
// before the next column.
QStringList cellLines(RenderContext& run, const QString& text, int32_t width);

}  // namespace danfe
