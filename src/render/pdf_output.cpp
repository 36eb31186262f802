#include "render/pdf_output.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "render/painter_target.h"

#include <QBuffer>
#include <QPdfWriter>

namespace danfe {

PdfRendering renderPdf(const DanfeDocument& document, const QString& creator) {
  PdfRendering rendering;
  QBuffer buffer(&rendering.pdf);
  buffer.open(QIODevice::WriteOnly);
  const bool ran = guarded(routine::kPrintDanfe, [&] {
    QPdfWriter writer(&buffer);
    setUpPdfSheet(writer);
    writer.setCreator(creator);
    const auto paper = PainterTarget::forPaper(writer);
    rendering.result = document.printAll(*paper);
  });
  if (!ran) {
    rendering.result.outcome = PrintResult::Outcome::RunFailed;
    rendering.result.failedRoutine = routine::kPrintDanfe;
  }
  buffer.close();
  if (!rendering.result.reachedEnd()) rendering.pdf.clear();
  return rendering;
}

}  // namespace danfe
