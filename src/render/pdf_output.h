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

// Draws the paper job into a PDF on A4 (setUpPdfSheet).  A long document is drawn in two parts
// at the same time, each into a PDF of its own, and the parts are joined: the PDF engine
// compresses every page and writes every glyph on one processor, and the parts share that
// work between two.  Failures go through the error path once the parts are done, in the order
// of the pages.
PdfRendering renderPdf(const DanfeDocument& document, const QString& creator);

}  // namespace danfe
