#include "styling/form_metrics.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace danfe {

int twipsToPixels(int twips, int logicalDpi) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * logicalDpi / 1440.0));
}

int twipsToPixels(int twips, const QWidget* widget) {
  return twipsToPixels(twips, widget->logicalDpiX());
}

namespace {

// A caption sized in twips for the old platform's font can be wider here; it grows to its text
// rather than being clipped.
int widthForCaption(const QWidget* widget, int pixels) {
  const auto* label = qobject_cast<const QLabel*>(widget);
  const bool captioned =
      qobject_cast<const QAbstractButton*>(widget) || (label && !label->wordWrap());
  return captioned ? std::max(pixels, widget->sizeHint().width()) : pixels;
}

}  // namespace

void setGeometryInTwips(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(twipsToPixels(left, widget), twipsToPixels(top, widget),
                      widthForCaption(widget, twipsToPixels(width, widget)),
                      twipsToPixels(height, widget));
}

void moveInTwips(QWidget* widget, int left, int top) {
  widget->move(twipsToPixels(left, widget), twipsToPixels(top, widget));
}

QFont formFont(double points, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace danfe
