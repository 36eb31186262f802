#include "pdf/pdf_document.h"
#include "support/pdf_tools.h"
#include "support/print_inputs.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace danfe {
namespace {

// A4 in points, drawn in twips from the top-left corner.
PageFrame a4() { return PageFrame{595, 842, 14, 14, 0.05}; }

class PdfDocumentFile : public ::testing::Test {
 protected:
  // Writes the document's file and answers its path.
  QString written(PdfDocument& document) {
    const QString path = base.file(QStringLiteral("document.pdf"));
    const QByteArray bytes = document.finish();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    return path;
  }
  static QString checked(const QString& pdf) {
    const test::ProgramRun qpdf =
        test::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    return qpdf.out + qpdf.err;
  }

  test::TempBase base;
};

// A document's information with a fixed creation time (none), as the tests compare files.
PdfInfo info(const char* title) {
  PdfInfo info;
  info.title = QLatin1String(title);
  info.producer = QStringLiteral("danfe");
  info.created = {};
  return info;
}

// Whatever an NF-e's text may hold comes back from the file as it was written, in every style.
TEST_F(PdfDocumentFile, TextsComeBackAsWrittenInEveryStyle) {
  const QStringList lines = {
      QStringLiteral("AÇÃO ÉÊÍÓÔÕÚÜ àâãéêíóôõúüç ñ ß"),
      QStringLiteral("Nº 12 1ª VIA € 1.234,56 ¢ £ ¥ § ° ± ² ³ µ ¶ · ¹ ½ ¿ × ÷"),
      QStringLiteral("AV. TAVARES WAY Yo fi fl (parênteses) \\ barra"),
      QStringLiteral("«aspas» “curvas” ‘simples’ – travessão — reticências…"),
  };
  PdfDocument document(FontFaces::installed(), info("chave"));
  document.beginPage(a4());
  for (int style = 0; style < 4; ++style) {
    for (qsizetype line = 0; line < lines.size(); ++line)
      document.showText(200, 400 + 300 * (style * lines.size() + line),
                        FontChoice{.style = static_cast<FontStyle>(style)}, 200, lines[line],
                        style == 3 ? 0.8 : 0);
  }
  const QString pdf = written(document);
  EXPECT_TRUE(checked(pdf).contains(QStringLiteral("No syntax or stream encoding errors")))
      << checked(pdf).toStdString();
  const QStringList texts = test::pdfPageTexts(pdf);
  ASSERT_EQ(texts.size(), 1);
  for (const QString& line : lines) EXPECT_EQ(texts[0].count(line), 4) << line.toStdString();
}

// Only the glyphs used travel in the file, and a page is compressed: a page of one line is a
// small fraction of the font files it draws from.
TEST_F(PdfDocumentFile, FontsAreSubsetToTheGlyphsUsed) {
  PdfDocument document(FontFaces::installed(), info("x"));
  document.beginPage(a4());
  document.showText(200, 400, FontChoice{.style = FontStyle::Regular}, 200,
                    QStringLiteral("DANFE 0123456789"), 0);
  document.showText(200, 800, FontChoice{.style = FontStyle::Bold}, 200, QStringLiteral("DANFE"),
                    0);
  document.showText(200, 1200, FontChoice{FontFamily::Serif, FontStyle::Regular}, 200,
                    QStringLiteral("DANFE"), 0);
  const QString pdf = written(document);
  EXPECT_LT(QFile(pdf).size(), 30000);
  const QString listed = test::runProgram(QStringLiteral("pdffonts"), {pdf}).out;
  EXPECT_TRUE(listed.contains(QStringLiteral("LiberationSans ")) &&
              listed.contains(QStringLiteral("LiberationSans-Bold")) &&
              listed.contains(QStringLiteral("LiberationSerif ")))
      << listed.toStdString();
  EXPECT_EQ(listed.count(QStringLiteral("CID TrueType")), 3) << listed.toStdString();
  EXPECT_EQ(listed.count(QStringLiteral("yes yes yes")), 3) << "embedded, subset, ToUnicode";
  EXPECT_FALSE(listed.contains(QStringLiteral("DejaVu"))) << "no fallback face unless needed";
}

// Characters Liberation Sans lacks are shown in DejaVu Sans of the style's weight, between
// runs in Liberation Sans on one line: the file carries both subsets, each with its map back
// to characters.  A character neither face has still shows, as a box, and copies back; the
// missing glyph itself, which readers leave out of the page, is never drawn.
TEST_F(PdfDocumentFile, CharactersTheFamilyLacksAreShownInTheFallbackFace) {
  const struct {
    QString text;
  } cases[] = {
      {QStringLiteral("TUBO ⌀ 25 MM ✓ → ≥ Ω Ж")},
      {QStringLiteral("⅓ ЀѢ ᾯ ✓✓ 10")},
      {QStringLiteral("CAIXA 漢 ✓")},
  };
  for (const auto& c : cases) {
    PdfDocument document(FontFaces::installed(), info("x"));
    document.beginPage(a4());
    for (int style = 0; style < 3; ++style)
      document.showText(200, 400 + 300 * style, FontChoice{.style = static_cast<FontStyle>(style)},
                        200, c.text, 0);
    // Up the page, well away from the lines across it.
    document.showText(9000, 14000, FontChoice{.style = FontStyle::BoldItalic}, 200, c.text, 0,
                      TextDirection::Upward);
    const QString pdf = written(document);
    EXPECT_TRUE(checked(pdf).contains(QStringLiteral("No syntax or stream encoding errors")))
        << checked(pdf).toStdString();
    const QStringList texts = test::pdfPageTexts(pdf);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].count(c.text), 4) << c.text.toStdString();
    const QString listed = test::runProgram(QStringLiteral("pdffonts"), {pdf}).out;
    for (const char* face : {"DejaVuSans ", "DejaVuSans-Bold "})
      EXPECT_TRUE(listed.contains(QRegularExpression(
          QStringLiteral("[A-Z]{6}\\+") + QLatin1String(face) + QStringLiteral(".*yes yes yes"))))
          << listed.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each font lists the widths of the glyphs shown, from glyph 0 when that one is.
    EXPECT_FALSE(file.readAll().contains("/W [0 [")) << c.text.toStdString();
  }
}

// What a page copies back is what was written, glyph by glyph: a letter drawn with a mark no
// face has keeps its own text in every other word, characters no face has (which all show the
// one missing glyph) copy as themselves, each control character as itself, and the missing
// glyph prints as a box one can see.
TEST_F(PdfDocumentFile, EveryTextCopiesBackAsWrittenWhateverItsGlyphs) {
  const QString lines[] = {
      QStringLiteral("Z\u1AB0"),
      QStringLiteral("ZEBRA ZULU"),
      QStringLiteral("QQ漢字テスト"),
      QStringLiteral("A\u001BB\u0080C\u0085D"),
      QStringLiteral("Z\u0308EBRA \U0001F600"),
  };
  PdfDocument document(FontFaces::installed(), info("x"));
  document.beginPage(a4());
  for (int line = 0; line < 5; ++line)
    document.showText(200, 600 + 600 * line, FontChoice{.style = FontStyle::Regular}, 300,
                      lines[line], 0);
  // Alone, far from the rest: the missing glyph of the first character no face has.
  document.showText(7200, 7200, FontChoice{.style = FontStyle::Regular}, 1440, QStringLiteral("漢"),
                    0);
  const QString pdf = written(document);
  EXPECT_TRUE(checked(pdf).contains(QStringLiteral("No syntax or stream encoding errors")))
      << checked(pdf).toStdString();
  const QStringList texts = test::pdfPageTexts(pdf);
  ASSERT_EQ(texts.size(), 1);
  QStringList read = texts[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (QString& line : read) line = line.trimmed();
  for (const QString& line : lines)
    EXPECT_TRUE(read.contains(line)) << line.toStdString() << "\n" << texts[0].toStdString();
  // An inch of missing glyph at 72 dpi from 7200 twips (5 inches) in and down, past the
  // 14-point frame: its outline leaves ink inside that inch.
  const QImage sheet = test::pdfPageImages(pdf, 72).value(0);
  int inked = 0;
  for (int y = 14 + 360 - 72; y < 14 + 360; ++y)
    for (int x = 14 + 360; x < 14 + 360 + 72; ++x) inked += qGray(sheet.pixel(x, y)) < 128;
  EXPECT_GT(inked, 100) << "the missing glyph is drawn";
}

// A JPEG goes in as its own bytes and a PNG as its pixels with their opacity; each is stored
// once however many pages draw it, and both reach the sheet in their colours.
TEST_F(PdfDocumentFile, PicturesAreStoredOnceAndReachTheSheet) {
  QImage colour(40, 40, QImage::Format_RGB32);
  colour.fill(QColor(200, 30, 30));
  QImage grey(40, 40, QImage::Format_Grayscale8);
  grey.fill(QColor(90, 90, 90));
  QImage halfClear(40, 40, QImage::Format_ARGB32);
  halfClear.fill(QColor(30, 30, 200));
  for (int y = 0; y < 40; ++y)
    for (int x = 20; x < 40; ++x) halfClear.setPixelColor(x, y, Qt::transparent);
  const Picture jpeg = test::savedPicture(colour, "JPG");
  const Picture greyJpeg = test::savedPicture(grey, "JPG");
  const Picture png = test::savedPicture(halfClear, "PNG");
  PdfDocument document(FontFaces::installed(), info("x"));
  for (int page = 0; page < 2; ++page) {
    document.beginPage(a4());
    // 1440 twips to the inch: each picture an inch square, an inch apart.
    document.drawPicture(jpeg, 1440, 1440, 1440, 1440);
    document.drawPicture(greyJpeg, 4320, 1440, 1440, 1440);
    document.drawPicture(png, 7200, 1440, 1440, 1440);
  }
  const QString pdf = written(document);
  EXPECT_TRUE(checked(pdf).contains(QStringLiteral("No syntax or stream encoding errors")))
      << checked(pdf).toStdString();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(bytes.count(jpeg.file), 1);
  EXPECT_EQ(bytes.count(greyJpeg.file), 1);
  EXPECT_EQ(bytes.count("/Subtype /Image"), 4) << "two JPEGs, a PNG and its mask";
  const QList<QImage> sheets = test::pdfPageImages(pdf, 36);
  ASSERT_EQ(sheets.size(), 2);
  // Sheets in grey: the frame's origin is 14 points in, an inch is 36 pixels at 36 dpi.
  const auto shade = [&](int page, double inchX, double inchY) {
    return qGray(sheets[page].pixel(qRound(7 + 36 * inchX), qRound(7 + 36 * inchY)));
  };
  for (int page = 0; page < 2; ++page) {
    EXPECT_NEAR(shade(page, 1.5, 1.5), qGray(200, 30, 30), 8) << "the colour JPEG";
    EXPECT_NEAR(shade(page, 3.5, 1.5), 90, 8) << "the grey JPEG";
    EXPECT_NEAR(shade(page, 5.25, 1.5), qGray(30, 30, 200), 8) << "the PNG's opaque half";
    EXPECT_EQ(shade(page, 5.75, 1.5), 255) << "the PNG's clear half";
  }
}

}  // namespace
}  // namespace danfe
