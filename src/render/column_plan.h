#pragma once

#include <QList>

namespace danfe {

// The columns of a products table for one document, in percent of the table's width.  A number
// is one word: a column whose widest value needs more than its width (needed, 0 for a column
// that asks for nothing) takes the difference from the donor column, the description, for the
// whole document.  The donor keeps at least donorFloor; what it cannot give, the values make up
// by shrinking (fittingSize).
QList<double> plannedColumnWidths(QList<double> widths, const QList<double>& needed, int donor,
                                  double donorFloor);

// A column's width in the document's plan, or its own (percent) while there is none.
double plannedWidth(const QList<double>& plan, int column, double own);

// Where a column starts: the widths of the columns before it, in the same unit.
template <class WidthOf>
double leftOfColumn(int column, WidthOf widthOf) {
  double left = 0;
  for (int i = 0; i < column; ++i) left += widthOf(i);
  return left;
}

// The size a one-line value prints at in a cell of that width: its own when it fits, otherwise
// smaller in proportion, so that it stays one word.
double fittingSize(double size, double textWidth, double width);

}  // namespace danfe
