#include "client/MouseFrame.h"

#include "ui_MouseFrame.h"

namespace vorlix {

namespace {

// Button bits of a mouse unit's flags.
struct ButtonBits {
  uint32_t down;
  uint32_t up;
};
constexpr ButtonBits kLeft{0x02, 0x04};
constexpr ButtonBits kRight{0x08, 0x10};
constexpr ButtonBits kMiddle{0x20, 0x40};

void Follow(TALed& lamp, uint32_t flags, ButtonBits bits) {
  if ((flags & bits.down) != 0) {
    lamp.SetActive(true);
  } else if ((flags & bits.up) != 0) {
    lamp.SetActive(false);
  }
}

}  // namespace

TMouseFrm::TMouseFrm(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::MouseFrm>()) {
  ui_->setupUi(this);
}

TMouseFrm::~TMouseFrm() = default;

void TMouseFrm::SetButtonLamps(uint32_t flags) {
  Follow(*ui_->LedLeft, flags, kLeft);
  Follow(*ui_->LedMidle, flags, kMiddle);
  Follow(*ui_->LedRight, flags, kRight);
}

QFrame& TMouseFrm::Panel1() const { return *ui_->Panel1; }
TALed& TMouseFrm::LedLeft() const { return *ui_->LedLeft; }
TALed& TMouseFrm::LedMidle() const { return *ui_->LedMidle; }
TALed& TMouseFrm::LedRight() const { return *ui_->LedRight; }
QLabel& TMouseFrm::MouseSym() const { return *ui_->MouseSym; }

}  // namespace vorlix
