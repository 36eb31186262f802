#include "render/barcode.h"

#include "diagnostics/failure.h"

#include <zint.h>

#include <cmath>
#include <memory>

namespace danfe {
namespace {

struct SymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// One vector unit of zint is half a module.
constexpr double kUnitsPerModule = 2;
// Bars under a quarter millimetre on the sheet are too fine for ordinary scanners: at 150 dpi
// such a module spans less than one and a half pixels and the symbol no longer reads.
constexpr double kMinimumModuleOnSheet = 1440 / 25.4 * 0.25;
// Keeps a width of exactly n dots at n dots despite rounding.
constexpr double kDotTolerance = 1e-6;

Symbol encoded(const QString& text) {
  Symbol symbol(ZBarcode_Create());
  if (!symbol) raiseFailure(errnum::kOutOfMemory);
  symbol->symbology = BARCODE_CODE128;
  symbol->show_hrt = 0;
  const QByteArray data = text.toLatin1();
  int status = ZBarcode_Encode(
      symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
  if (status < ZINT_ERROR) status = ZBarcode_Buffer_Vector(symbol.get(), 0);
  if (status >= ZINT_ERROR || !symbol->vector) {
    raiseFailure(errnum::kInvalidCall, QString::fromLatin1(symbol->errtxt));
  }
  return symbol;
}

double modulesOf(const zint_symbol& symbol) { return symbol.vector->width / kUnitsPerModule; }

// Bars a fraction of a dot wide come out uneven on paper and blur into their neighbours on a
// coarse raster; whole dots per module keep every bar of one width alike.  The symbol then
// stays within the rectangle, starting at its left edge.
double moduleTwips(const DrawingTarget& target, double width, double modules) {
  const double exact = width / modules;
  const double dot = target.twipsPerDot();
  if (dot <= 0 || exact < dot) return exact;
  return std::floor(exact / dot + kDotTolerance) * dot;
}

// The page scale shrinks the layout's twips on the sheet, so a sideways sheet needs more of them.
double minimumModuleTwips(const DrawingTarget& target) {
  const double wanted = kMinimumModuleOnSheet / target.pageScale();
  const double dot = target.twipsPerDot();
  if (dot <= 0) return wanted;
  return std::ceil(wanted / dot - kDotTolerance) * dot;
}

}  // namespace

BarcodeNeeds barcodeNeeds(const DrawingTarget& target, const QString& text) {
  if (text.isEmpty()) return {};
  return {modulesOf(*encoded(text)), minimumModuleTwips(target)};
}

void drawBarcode(DrawingTarget& target, const QString& text, double left, double top, double width,
                 double height) {
  if (text.isEmpty()) return;
  const Symbol symbol = encoded(text);
  const zint_vector& vector = *symbol->vector;
  const double sx = moduleTwips(target, width, modulesOf(*symbol)) / kUnitsPerModule;
  const double sy = height / vector.height;
  for (const zint_vector_rect* bar = vector.rectangles; bar; bar = bar->next) {
    target.fillRect(left + bar->x * sx, top + bar->y * sy, bar->width * sx, bar->height * sy);
  }
}

}  // namespace danfe
