#pragma once

#include "render/danfe_document.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace danfe {

// The DANFE as the bytes of one PDF file, and what the run came to.
struct PdfRendering {
  PrintResult result;
  QByteArray pdf;  // empty unless the run reached its end
  int sheets = 0;  // the file's pages: the DANFE's sheets and the packing list's
};

// Draws the paper job into a PDF of our own (PdfTarget): A4, the document's access key as its
// title and keywords, the emitter as its author, "NF-e <number>/<series>" as its subject and
// `producer` as its producer.  Failures go through the error path as they come.
PdfRendering renderPdf(const DanfeDocument& document, const QString& producer);

// Runs `print`, which answers the run's result and fills the PDF's bytes: a failure on the way
// is reported under the document run's routine and leaves no PDF.
PdfRendering guardedPdfRendering(const std::function<PrintResult(QByteArray&)>& print);

}  // namespace danfe
