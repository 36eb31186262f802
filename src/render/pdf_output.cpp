#include "render/pdf_output.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "render/painter_target.h"
#include "render/pdf_target.h"

#include <QBuffer>
#include <QPdfWriter>

namespace danfe {
namespace {

// Runs `print`, which answers the run's result and fills the bytes; a failure on the way is
// reported under the document run's routine and leaves no PDF.
PdfRendering rendered(const std::function<PrintResult(QByteArray&)>& print) {
  PdfRendering rendering;
  const bool ran = guarded(routine::kPrintDanfe, [&] { rendering.result = print(rendering.pdf); });
  if (!ran) {
    rendering.result.outcome = PrintResult::Outcome::RunFailed;
    rendering.result.failedRoutine = routine::kPrintDanfe;
  }
  if (!rendering.result.reachedEnd()) rendering.pdf.clear();
  return rendering;
}

}  // namespace

PdfRendering renderPdf(const DanfeDocument& document, const QString& producer) {
  return rendered([&](QByteArray& pdf) {
    PdfInfo info;
    info.title = QStringLiteral("DANFE ") + document.inputs().invoice.accessKey;
    info.producer = producer;
    PdfTarget target(FontFaces::installed(), std::move(info));
    const PrintResult result = document.printAll(target);
    pdf = target.takeFile();
    return result;
  });
}

PdfRendering renderPainterPdf(const DanfeDocument& document, const QString& creator) {
  return rendered([&](QByteArray& pdf) {
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    setUpPdfSheet(writer);
    writer.setCreator(creator);
    const auto paper = PainterTarget::forPaper(writer);
    return document.printAll(*paper);
  });
}

}  // namespace danfe
