#pragma once

#include "render/danfe_document.h"

#include <QByteArray>
#include <QString>

namespace danfe {

// The DANFE as the bytes of one PDF file, and what the run came to.
struct PdfRendering {
  PrintResult result;
  QByteArray pdf;  // empty unless the run reached its end
};

// Draws the paper job into a PDF of our own (PdfTarget): A4, the document's access key as its
// title and `producer` as its producer.  Failures go through the error path as they come.
PdfRendering renderPdf(const DanfeDocument& document, const QString& producer);

// The same paper job through the toolkit's PDF writer (setUpPdfSheet), as the printer gets
// it: what the PDF of our own is held against.
PdfRendering renderPainterPdf(const DanfeDocument& document, const QString& creator);

}  // namespace danfe
