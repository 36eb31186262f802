#include "windows/icon_store.h"

#include <utility>

namespace danfe {
namespace {

IconLookup& currentLookup() {
  static IconLookup lookup;
  return lookup;
}

}  // namespace

IconLookup setIconLookup(IconLookup lookup) {
  return std::exchange(currentLookup(), std::move(lookup));
}

QIcon storedIcon(int id) { return currentLookup() ? currentLookup()(id) : QIcon(); }

}  // namespace danfe
