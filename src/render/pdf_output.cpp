#include "render/pdf_output.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "render/pdf_target.h"

namespace danfe {

PdfRendering guardedPdfRendering(const std::function<PrintResult(QByteArray&)>& print) {
  PdfRendering rendering;
  const bool ran = guarded(routine::kPrintDanfe, [&] { rendering.result = print(rendering.pdf); });
  if (!ran) {
    rendering.result.outcome = PrintResult::Outcome::RunFailed;
    rendering.result.failedRoutine = routine::kPrintDanfe;
  }
  if (!rendering.result.reachedEnd()) rendering.pdf.clear();
  return rendering;
}

PdfRendering renderPdf(const DanfeDocument& document, const QString& producer) {
  int sheets = 0;
  PdfRendering rendering = guardedPdfRendering([&](QByteArray& pdf) {
    const DanfeInputs& inputs = document.inputs();
    PdfInfo info;
    info.title = QStringLiteral("DANFE ") + inputs.invoice.accessKey;
    info.producer = producer;
    info.author = inputs.emitter.legalName();
    info.subject =
        QStringLiteral("NF-e %1/%2").arg(inputs.invoice.number).arg(inputs.invoice.series);
    info.keywords = inputs.invoice.accessKey;
    PdfTarget target(FontFaces::installed(), std::move(info));
    const PrintResult result = document.printAll(target);
    pdf = target.takeFile();
    sheets = target.pageCount();
    return result;
  });
  if (!rendering.pdf.isEmpty()) rendering.sheets = sheets;
  return rendering;
}

}  // namespace danfe
