#pragma once

#include <QWidget>

namespace vorlix {

// A small two-state lamp, drawn as an upright bar: bright green when on, dark when off. It never
// blinks, and it looks the same whether its window is enabled or not.
class TALed : public QWidget {
 public:
  explicit TALed(QWidget* parent = nullptr);

  bool Active() const { return active_; }
  void SetActive(bool active);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool active_ = false;
};

}  // namespace vorlix
