#pragma once

#include "render/pdf_output.h"

namespace danfe {

// The paper job through the toolkit's PDF writer (setUpPdfSheet), as the printer gets it: what
// the PDF of our own is held against.
PdfRendering renderPainterPdf(const DanfeDocument& document, const QString& creator);

}  // namespace danfe
