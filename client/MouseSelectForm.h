#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class MouseSelect;
}

namespace vorlix {

class TMouseFrm;

// The device selection screen of a binding run (MouseSelect): three instructions, the cancel
// hint and the group MouseImages with one TMouseFrm per mouse the manager offers. It only shows
// what the manager's commands say, so it takes no input of its own; hidden outside a binding run.
// GUI thread only.
class TMouseSelect : public QWidget {
 public:
  TMouseSelect();
  ~TMouseSelect() override;

  // Replaces the images by one per character of `symbols`, in rows, and fits the window's height
  // to them.
  void BuildMouseImages(const std::string& symbols);
  // The lamps of the first image showing `symbol` follow the low byte of `flags`.
  void ShowMouseButtons(char symbol, uint32_t flags);
  // Destroys the first image showing `symbol`; the others stay where they are.
  void RemoveMouseImage(char symbol);

  // The images in the order they were made.
  std::vector<TMouseFrm*> MouseImageFrames() const;
  QLabel& LabelMon() const;
  QGroupBox& MouseImages() const;

 private:
  // Image `number` (from 1) of the group, at `place`.
  TMouseFrm& AddMouseImage(size_t number, char symbol, QPoint place);
  TMouseFrm* FindImage(char symbol) const;

  std::unique_ptr<Ui::MouseSelect> ui_;
};

}  // namespace vorlix
