#include "support/pdf_tools.h"

#include "support/program_run.h"

#include <QDir>
#include <QFileInfo>

namespace danfe::test {

QStringList pdfPageTexts(const QString& pdf) {
  // pdftotext ends every page with a form feed.
  QStringList pages =
      runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
          .out.split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

QStringList pdfPageContents(const QString& pdf) {
  // qpdf's QDF form writes each page's stream uncompressed after a comment that names its page.
  const QString qdf =
      runProgram(QStringLiteral("qpdf"),
                 {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf,
                  QStringLiteral("-")})
          .out;
  QStringList pages = qdf.split(QStringLiteral("%% Contents for page "));
  pages.removeFirst();
  for (QString& page : pages) {
    const qsizetype start = page.indexOf(QStringLiteral("stream\n")) + 7;
    page = page.mid(start, page.indexOf(QStringLiteral("endstream")) - start);
  }
  return pages;
}

QString pdfPageBarcode(const QString& pdf, int page, int dpi) {
  const QString prefix = pdf + QStringLiteral(".pagina%1").arg(page);
  const QString number = QString::number(page);
  runProgram(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
              QStringLiteral("-singlefile"), QStringLiteral("-f"), number, QStringLiteral("-l"),
              number, pdf, prefix});
  return runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                                prefix + QStringLiteral(".png")})
      .out.trimmed();
}

QList<QImage> pdfPageImages(const QString& pdf, int dpi) {
  const QString prefix = pdf + QStringLiteral(".raster");
  runProgram(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), pdf, prefix});
  // pdftoppm numbers the pages with as many digits as the last one needs.
  const QFileInfo base(prefix);
  QList<QImage> pages;
  for (const QString& name :
       QDir(base.path()).entryList({base.fileName() + QStringLiteral("-*.pgm")}, QDir::Files,
                                   QDir::Name))
    pages.append(QImage(base.path() + QLatin1Char('/') + name));
  return pages;
}

}  // namespace danfe::test
