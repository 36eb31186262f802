#pragma once

#include <QIcon>

#include <functional>

namespace danfe {

// The windows show the icons of the main window's icon store by id (1 to 4 on the preview's
// page buttons, 74 and 88 in the printer list).  The main window lends its store here.
using IconLookup = std::function<QIcon(int id)>;

// Installs the lookup (nullptr leaves every icon empty) and returns the one it replaces.
IconLookup setIconLookup(IconLookup lookup);

QIcon storedIcon(int id);

}  // namespace danfe
