#include "render/danfe_layout.h"

namespace danfe {

std::optional<DanfeLayout> danfeLayoutNamed(const QString& name) {
  if (name == QLatin1String("nacional")) return DanfeLayout::National;
  if (name == QLatin1String("erp")) return DanfeLayout::Erp;
  return std::nullopt;
}

}  // namespace danfe
