#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "client/TALed.h"

namespace Ui {
class MouseFrm;
}

namespace vorlix {

// One mouse on the selection screen (MouseFrm): the green panel Panel1 with a lamp per button
// (LedLeft, LedMidle, LedRight), the word "Mouse" and the symbol MouseSym the operator types to
// pick this mouse.
class TMouseFrm : public QWidget {
 public:
  explicit TMouseFrm(QWidget* parent);
  ~TMouseFrm() override;

  // Button transitions of a mouse unit's flags light or darken the lamps; a button whose down
  // and up bits are both clear keeps its lamp, and down wins when both are set.
  void SetButtonLamps(uint32_t flags);

  QFrame& Panel1() const;
  TALed& LedLeft() const;
  TALed& LedMidle() const;
  TALed& LedRight() const;
  QLabel& MouseSym() const;

 private:
  std::unique_ptr<Ui::MouseFrm> ui_;
};

}  // namespace vorlix
