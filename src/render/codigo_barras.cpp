#include "render/codigo_barras.h"

#include "diagnostics/failure.h"

#include <zint.h>

#include <memory>

namespace danfe {
namespace {

struct SymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

}  // namespace

void sImprimeCodigoDeBarras(DrawingTarget& target, const QString& text, double left, double top,
                            double width, double height) {
  if (text.isEmpty()) return;
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) raiseFailure(errnum::kOutOfMemory);
  symbol->symbology = BARCODE_CODE128;
  symbol->show_hrt = 0;
  const QByteArray data = text.toLatin1();
  int status = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                               int(data.size()));
  if (status < ZINT_ERROR) status = ZBarcode_Buffer_Vector(symbol.get(), 0);
  if (status >= ZINT_ERROR || !symbol->vector) {
    raiseFailure(errnum::kInvalidCall, QString::fromLatin1(symbol->errtxt));
  }
  const zint_vector& vector = *symbol->vector;
  const double sx = width / vector.width;
  const double sy = height / vector.height;
  for (const zint_vector_rect* bar = vector.rectangles; bar; bar = bar->next) {
    target.fillRect(left + bar->x * sx, top + bar->y * sy, bar->width * sx, bar->height * sy);
  }
}

}  // namespace danfe
