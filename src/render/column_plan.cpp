#include "render/column_plan.h"

#include <algorithm>

namespace danfe {

QList<double> plannedColumnWidths(QList<double> widths, const QList<double>& needed, int donor,
                                  double donorFloor) {
  for (qsizetype i = 0; i < widths.size() && i < needed.size(); ++i) {
    if (i == donor) continue;
    const double taken = std::min(needed.at(i) - widths.at(i), widths.at(donor) - donorFloor);
    if (taken <= 0) continue;
    widths[i] += taken;
    widths[donor] -= taken;
  }
  return widths;
}

double plannedWidth(const QList<double>& plan, int column, double own) {
  return column >= 0 && column < plan.size() ? plan.at(column) : own;
}

double fittingSize(double size, double textWidth, double width) {
  if (textWidth <= width || textWidth <= 0) return size;
  return size * std::max(0.0, width) / textWidth;
}

}  // namespace danfe
