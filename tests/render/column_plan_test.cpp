#include "render/column_plan.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

// Columns 0 (the donor), 1 and 2 of a table; what the numbers ask for and what they get.
TEST(ColumnPlan, NumbersTakeTheirWidthFromTheDonorDownToItsFloor) {
  struct Case {
    const char* name;
    QList<double> needed;
    QList<double> planned;
  };
  const Case cases[] = {
      {"ordinary values keep the columns", {0, 10, 15}, {60, 20, 20}},
      {"a wide value widens its column", {0, 30, 0}, {50, 30, 20}},
      {"two wide columns share the donor", {0, 30, 35}, {35, 30, 35}},
      {"the donor keeps its floor", {0, 80, 20}, {10, 70, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plannedColumnWidths({60, 20, 20}, c.needed, 0, 10), c.planned);
  }
}

TEST(ColumnPlan, AValueWiderThanItsColumnShrinksInProportion) {
  EXPECT_EQ(fittingSize(6, 500, 600), 6);
  EXPECT_EQ(fittingSize(6, 1200, 600), 3);
}

}  // namespace
}  // namespace danfe
