#include "client/TALed.h"

#include <QPainter>

namespace vorlix {

namespace {

const QColor kLitColour(0, 255, 0);
const QColor kDarkColour(0, 96, 0);
const QColor kRimColour(0, 64, 0);
constexpr int kMargin = 3;

}  // namespace

TALed::TALed(QWidget* parent) : QWidget(parent) {}

void TALed::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  update();
}

void TALed::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(kRimColour);
  painter.setBrush(active_ ? kLitColour : kDarkColour);
  const QRectF bar = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
  painter.drawRoundedRect(bar, 2, 2);
}

}  // namespace vorlix
