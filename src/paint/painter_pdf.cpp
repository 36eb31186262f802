#include "paint/painter_pdf.h"

#include "paint/painter_target.h"

#include <QBuffer>
#include <QPdfWriter>

namespace danfe {

PdfRendering renderPainterPdf(const DanfeDocument& document, const QString& creator) {
  return guardedPdfRendering([&](QByteArray& pdf) {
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
