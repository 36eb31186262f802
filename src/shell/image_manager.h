#pragma once

#include <QIcon>
#include <QList>

namespace danfe {

// The icon store of the main window: 16 x 16 icons by the ids the windows use: 1 to 4 the
// page buttons (first, previous, next, last), 74 a printer, 88 the current printer.
namespace icon_id {
inline constexpr int kFirstPage = 1;
inline constexpr int kPreviousPage = 2;
inline constexpr int kNextPage = 3;
inline constexpr int kLastPage = 4;
inline constexpr int kPrinter = 74;
inline constexpr int kCurrentPrinter = 88;
}  // namespace icon_id

class ImageManager {
 public:
  static QList<int> ids();
  // The icon of that id; a null icon for an id the store does not hold.
  static QIcon icon(int id);
};

}  // namespace danfe
