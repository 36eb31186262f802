#include "windows/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace danfe {
namespace {

double logicalDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() : 96.0;
}

}  // namespace

int twipsToPixels(double twips) { return static_cast<int>(std::lround(twips * logicalDpi() / 1440.0)); }

double pixelsToTwips(int pixels) { return pixels * 1440.0 / logicalDpi(); }

}  // namespace danfe
