#include "windows/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace danfe {

double screenLogicalDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() : 96.0;
}

int twipsToPixels(double twips) {
  return static_cast<int>(std::lround(twips * screenLogicalDpi() / 1440.0));
}

double pixelsToTwips(int pixels) { return pixels * 1440.0 / screenLogicalDpi(); }

}  // namespace danfe
