#include "styling/change.h"

#include "styling/form_metrics.h"

#include <QPainter>

namespace danfe {

Change::Change(QWidget* parent) : QWidget(parent) {
  const int side = twipsToPixels(kSizeTwips, this);
  setFixedSize(side, side);
}

void Change::setCaption(const QString& caption) {
  caption_ = caption;
  emit changeRaised();
}

void Change::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(224, 224, 224));
  painter.setPen(QColor(96, 96, 96));
  const QRect mark = rect().adjusted(width() / 4, height() / 4, -width() / 4, -height() / 4);
  painter.drawRect(mark);
  painter.drawLine(mark.topLeft(), mark.bottomRight());
}

}  // namespace danfe
