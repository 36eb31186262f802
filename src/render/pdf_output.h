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

// Draws the paper job into a PDF on A4 (setUpPdfSheet), with one PDF writer for the whole
// document; failures go through the error path as they come.
PdfRendering renderPdf(const DanfeDocument& document, const QString& creator);

}  // namespace danfe
