#include "address/street_line_split.h"
#include "qstring_printer.h"
#include "split_properties.h"
#include "support/message_recorder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace danfe {
namespace {

using test::MessageRecorder;

// Builds street lines from the pieces that steer the split (markers, keywords in any case,
// digits, blanks, strip marks) mixed with accented, multi-byte and arbitrary characters.
class RandomLines {
 public:
  explicit RandomLines(uint32_t seed) : engine_(seed) {
    for (const QString& s : numberMarkers()) pieces_.push_back(s.toStdString());
    for (const QString& s : complementKeywords()) pieces_.push_back(s.toStdString());
    for (const char* s : {"rua ", "av. ", "apto", "nº", "n.", "sala", " ", "  ", "   ",         ",",
                          ";",    "-",    "/",    "(",  ")",  "[",    "]", "*",  "´",           "¨",
                          "`",    "'",    "\\",   "_",  "§",  "ã",    "Ç", "é",  "º",           "°",
                          "ß",    "ı",    "ſ",    "ﬀ",  "€",  "日本", "😀", "\t", "\xE2\x80\xAF"})
      pieces_.emplace_back(s);
  }

  QString next() {
    std::string line;
    const int count = pick(0, 14);
    for (int i = 0; i < count; ++i) line += nextPiece();
    return QString::fromUtf8(line);
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }

  std::string nextPiece() {
    switch (pick(0, 3)) {
      case 0:
        return std::string(static_cast<size_t>(pick(1, 5)), static_cast<char>('0' + pick(0, 9)));
      case 1: return anyCharacter();
      default: return randomCase(pieces_[static_cast<size_t>(pick(0, int(pieces_.size()) - 1))]);
    }
  }

  std::string randomCase(std::string piece) {
    for (char& c : piece)
      if (c >= 'A' && c <= 'Z' && pick(0, 1) == 1) c = static_cast<char>(c - 'A' + 'a');
    return piece;
  }

  // Any code point but the surrogates, as UTF-8.
  std::string anyCharacter() {
    char32_t code = static_cast<char32_t>(pick(1, 0x10FFFF));
    if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
    return QString::fromUcs4(&code, 1).toStdString();
  }

  std::mt19937 engine_;
  std::vector<std::string> pieces_;
};

TEST(AddressSplitRandom, ArbitraryLinesSplitCleanlyIntoCharactersOfTheLine) {
  MessageRecorder::current().clear();
  RandomLines lines(20240315);
  int withNumber = 0;
  int withComplement = 0;
  for (int i = 0; i < 4000; ++i) {
    const QString line = lines.next();
    QString street = line;
    QString number;
    QString complement;
    splitStreetNumberComplement(street, number, complement);
    for (const QString& part : {street, number, complement}) {
      EXPECT_EQ(foreignCharacter(line, part), 0u)
          << line.toStdString() << " -> " << part.toStdString();
      EXPECT_TRUE(isTrimmed(part)) << part.toStdString();
    }
    ASSERT_TRUE(MessageRecorder::current().messages().isEmpty()) << line.toStdString();
    if (HasFailure()) return;
    withNumber += !number.isEmpty();
    withComplement += !complement.isEmpty();
  }
  // The lines must reach the splitting branches, not just pass through as streets.
  EXPECT_GT(withNumber, 1000);
  EXPECT_GT(withComplement, 1000);
}

}  // namespace
}  // namespace danfe
