#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace danfe::test {

// The text of each page of a PDF, in reading layout.
QStringList pdfPageTexts(const QString& pdf);

// The content stream of each page, uncompressed: its operators in the order they paint.
QStringList pdfPageContents(const QString& pdf);

// What the barcode of a page decodes to, read from a raster of that resolution (150 dpi is
// the coarsest a reader must cope with).  The raster is written beside the PDF.
QString pdfPageBarcode(const QString& pdf, int page, int dpi = 150);

// Every page of a PDF as a grey raster of that resolution, written beside the PDF.
QList<QImage> pdfPageImages(const QString& pdf, int dpi);

}  // namespace danfe::test
