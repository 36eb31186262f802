#include "pdf/text_shaping.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

// Which face draws which piece of a text: Liberation Sans what it has, DejaVu Sans what only
// it has, and Liberation Sans's missing glyph what neither has.
TEST(SplitByFace, EachCharacterGoesToTheFirstFaceThatHasIt) {
  const FontFaces& faces = FontFaces::installed();
  const FontFace& main = faces.face({FontFamily::Sans, FontStyle::Regular});
  const FontFace& fallback = faces.fallback(FontStyle::Regular);
  const struct {
    const char* text;
    std::vector<std::pair<const char*, bool>> runs;  // the piece, and whether DejaVu draws it
  } cases[] = {
      {"", {}},
      {"DANFE 0123 → ≥ Ω Ж", {{"DANFE 0123 → ≥ Ω Ж", false}}},
      {"⌀25 MM ✓✓", {{"⌀", true}, {"25 MM ", false}, {"✓✓", true}}},
      // A base and its marks go to the first face that draws them all: Liberation Sans composes
      // "a" and the acute it lacks alone into its "á"; a "Z" with a diaeresis, which it cannot,
      // goes to DejaVu Sans whole.  A mark no face has stays where its base goes.
      {"Ѣ\u0301x a\u0301", {{"Ѣ\u0301", true}, {"x a\u0301", false}}},
      {"Z\u0308 ZULU", {{"Z\u0308", true}, {" ZULU", false}}},
      {"Z\u1AB0 Ѣ\u1AB0", {{"Z\u1AB0 ", false}, {"Ѣ\u1AB0", true}}},
      // A character outside the first plane is one character of two UTF-16 units.
      {"A\U0001D538B", {{"A", false}, {"\U0001D538", true}, {"B", false}}},
      // Neither face has it: drawn as the missing glyph, never dropped.
      {"漢 ✓", {{"漢 ", false}, {"✓", true}}},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const std::vector<FaceRun> runs = splitByFace(text, main, fallback);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text.toString(), QString::fromUtf8(c.runs[i].first)) << c.text;
      EXPECT_EQ(runs[i].face, c.runs[i].second ? &fallback : &main) << c.text;
    }
  }
  // A surrogate without its pair at the end is read as one unit, and kept.
  const QString broken = QStringLiteral("✓") + QChar(0xD835);
  const std::vector<FaceRun> runs = splitByFace(broken, main, fallback);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, QStringLiteral("✓"));
  EXPECT_EQ(runs[1].text, QString(QChar(0xD835)));
}

// Italics take DejaVu Sans's upright faces, of their weight.
TEST(FontFaces, TheFallbackFaceKeepsTheWeightOfTheStyle) {
  const FontFaces& faces = FontFaces::installed();
  const struct {
    FontStyle style;
    const char* name;
  } cases[] = {{FontStyle::Regular, "DejaVuSans"},
               {FontStyle::Italic, "DejaVuSans"},
               {FontStyle::Bold, "DejaVuSans-Bold"},
               {FontStyle::BoldItalic, "DejaVuSans-Bold"}};
  for (const auto& c : cases)
    EXPECT_EQ(faces.fallback(c.style).postScriptName(), QByteArray(c.name)) << c.name;
}

}  // namespace
}  // namespace danfe
