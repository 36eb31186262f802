// Joining the PDFs that QPdfWriter wrote for the halves of one run: what readers and checkers
// see in the joined file, and the parts it refuses.
#include "diagnostics/failure.h"
#include "render/pdf_join.h"
#include "support/pdf_tools.h"
#include "support/temp_folder.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace danfe {
namespace {

using test::runProgram;

// A part as the program writes one: A4 pages with texts in regular, bold and italic Arial, a
// line and a rectangle.  Every page says which part and sheet it is.
QByteArray writtenPart(int part, int pages, const QString& creator = QStringLiteral("danfe")) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setCreator(creator);
  writer.setPageSize(QPageSize(QPageSize::A4));
  QPainter painter(&writer);
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) writer.newPage();
    QFont font(QStringLiteral("Arial"), 14);
    painter.setFont(font);
    painter.drawText(600, 600, QStringLiteral("Parte %1 folha %2").arg(part).arg(page));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(600, 1200, QStringLiteral("Negrito %1").arg(part * 10 + page));
    font.setBold(false);
    font.setItalic(true);
    painter.setFont(font);
    painter.drawText(600, 1800, QStringLiteral("Itálico ção"));
    painter.drawLine(600, 2400, 4000, 2400);
    painter.drawRect(600, 3000, 3000, 1500);
  }
  painter.end();
  return buffer.data();
}

QString written(const test::TempBase& base, const QByteArray& pdf) {
  const QString path = base.file(QStringLiteral("juntado.pdf"));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
  return path;
}

// The names of the embedded font subsets, tag included, as their descriptors give them.
QStringList subsetNames(const QByteArray& pdf) {
  QStringList names;
  static const QRegularExpression fontName(QStringLiteral("/FontName /([A-Z]{6}\\+[\\w-]+)"));
  for (const QRegularExpressionMatch& match : fontName.globalMatch(QString::fromLatin1(pdf))) {
    names << match.captured(1);
  }
  return names;
}

QString pdfInfo(const QString& pdf, const QString& field) {
  const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                QRegularExpression::MultilineOption);
  return line.match(runProgram(QStringLiteral("pdfinfo"), {pdf}).out).captured(1).trimmed();
}

TEST(PdfJoin, PagesOfEveryPartFollowInOrderInACleanFile) {
  test::TempBase base;
  // QPdfWriter derives a subset's tag from its object number: parts of the same length meet.
  const QList<int> pagesPerPart{2, 1, 2};
  QList<QByteArray> parts;
  for (int part = 1; part <= pagesPerPart.size(); ++part) {
    parts << writtenPart(part, pagesPerPart[part - 1],
                         part == 1 ? QStringLiteral("danfe") : QStringLiteral("outra"));
  }
  const QByteArray joined = joinPdfDocuments(parts);
  const QString pdf = written(base, joined);

  QStringList expected;
  for (int part = 1; part <= pagesPerPart.size(); ++part) {
    for (int page = 1; page <= pagesPerPart[part - 1]; ++page) {
      expected << QStringLiteral("Parte %1 folha %2 Negrito %3 Itálico ção")
                      .arg(part)
                      .arg(page)
                      .arg(part * 10 + page);
    }
  }
  QStringList pages = test::pdfPageTexts(pdf);
  for (QString& page : pages) page = page.simplified();
  EXPECT_EQ(pages, expected);
  EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("5"));
  EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Creator")), QStringLiteral("danfe"))
      << "the first part's document information is the joined file's";

  const test::ProgramRun check =
      runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
  EXPECT_TRUE(check.err.isEmpty()) << check.err.toStdString();
  EXPECT_TRUE(check.out.contains(QStringLiteral("No syntax or stream encoding errors")))
      << check.out.toStdString();

  // Each part brings its own subsets of the same three fonts, written under the same tags.
  ASSERT_EQ(subsetNames(parts[0]).join(QLatin1Char(' ')).toStdString(),
            subsetNames(parts[2]).join(QLatin1Char(' ')).toStdString());
  const QStringList fonts = subsetNames(joined);
  EXPECT_EQ(fonts.size(), 9) << fonts.join(QLatin1Char(' ')).toStdString();
  QSet<QString> tags;
  for (const QString& font : fonts) tags.insert(font.section(QLatin1Char('+'), 0, 0));
  EXPECT_EQ(tags.size(), fonts.size()) << fonts.join(QLatin1Char(' ')).toStdString();
}

TEST(PdfJoin, SameHalvesGiveTheSameBytesAndOnePartComesBackAsItIs) {
  const QByteArray first = writtenPart(1, 2);
  const QByteArray second = writtenPart(2, 2);
  EXPECT_EQ(joinPdfDocuments({first, second}), joinPdfDocuments({first, second}));
  EXPECT_EQ(joinPdfDocuments({first}), first);
}

// How a part is spoilt, and what the refusal says about it.
struct Refusal {
  const char* name;
  std::function<QByteArray(QByteArray)> spoil;
  const char* detail;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

// Moves the xref offset of object 6 (a page) by the given number of bytes.
QByteArray shiftedOffset(QByteArray pdf, int shift) {
  const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
  const qsizetype entry = pdf.indexOf('\n', pdf.indexOf('\n', xref) + 1) + 1 + 6 * 20;
  const qlonglong offset = pdf.mid(entry, 10).toLongLong() + shift;
  return pdf.replace(entry, 10, QByteArray::number(offset).rightJustified(10, '0'));
}

// Replaces the first occurrence of a text; one of the same length keeps every offset true.
QByteArray overwritten(QByteArray pdf, const QByteArray& from, const QByteArray& to) {
  return pdf.replace(pdf.indexOf(from), from.size(), to);
}

class PdfJoinRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PdfJoinRefusal, NamesTheFaultOfTheSecondPart) {
  const QByteArray second = GetParam().spoil(writtenPart(2, 2));
  try {
    joinPdfDocuments({writtenPart(1, 2), second});
    FAIL() << "a spoilt part was joined";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), errnum::kInvalidCall);
    EXPECT_TRUE(failure.description().startsWith(
        QStringLiteral("PDF inesperado ao juntar as metades: parte 2, ")))
        << failure.description().toStdString();
    EXPECT_TRUE(failure.description().contains(QString::fromUtf8(GetParam().detail)))
        << failure.description().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachFault, PdfJoinRefusal,
    ::testing::Values(
        Refusal{"NotAPdf", [](QByteArray) { return QByteArray("<html></html>"); }, "não é um PDF"},
        Refusal{"Truncated", [](QByteArray pdf) { return pdf.left(pdf.size() / 2); },
                "sem startxref"},
        Refusal{"StartxrefWrong",
                [](QByteArray pdf) {
                  const qsizetype at = pdf.lastIndexOf("startxref\n") + 10;
                  return pdf.replace(at, 1, pdf.mid(at, 1) == "1" ? "2" : "1");
                },
                "startxref não aponta para a tabela xref"},
        Refusal{"RootOutside",
                [](QByteArray pdf) { return overwritten(pdf, "/Root 2 0 R", "/Root 99 0 R"); },
                "trailer aponta para um objeto inexistente"},
        Refusal{"OffsetOneAfter", [](QByteArray pdf) { return shiftedOffset(pdf, 1); },
                "objeto 5 continua depois de endobj"},
        Refusal{"OffsetOneBefore", [](QByteArray pdf) { return shiftedOffset(pdf, -1); },
                "objeto 6 não começa onde a tabela xref indica"},
        Refusal{"NoEndstream",
                [](QByteArray pdf) { return overwritten(pdf, "endstream", "endstreaX"); },
                "sem endstream"},
        Refusal{"StreamLengthWrong",
                [](QByteArray pdf) {
                  const qsizetype at = pdf.indexOf("<< /Length ") + 11;
                  const qsizetype end = pdf.indexOf(' ', at);
                  return pdf.replace(at, end - at,
                                     QByteArray::number(pdf.mid(at, end - at).toInt() + 5));
                },
                "/Length que não confere"},
        Refusal{"NoPageTree",
                [](QByteArray pdf) { return overwritten(pdf, "/Type /Pages", "/Type /Pagez"); },
                "sem árvore de páginas"},
        Refusal{"PageTreeNotFlat",
                [](QByteArray pdf) { return overwritten(pdf, "/Type /Page\n", "/Type /Pagx\n"); },
                "não é uma lista simples"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(PdfJoin, NoPartIsRefused) {
  try {
    joinPdfDocuments({});
    FAIL() << "nothing was joined into something";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), errnum::kInvalidCall);
    EXPECT_EQ(failure.description(),
              QStringLiteral("PDF inesperado ao juntar as metades: nenhuma parte"));
  }
}

}  // namespace
}  // namespace danfe
