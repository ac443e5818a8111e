#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QLineEdit;
class QListWidget;

namespace vorlix {

// "Keyboard layout…" of a grid row: the console's own layout and every layout FreeRDP knows,
// narrowed by what is typed into the search line; OK stores the choice for the row's monitor
// under "Layouts" (the console's own removes the value), a refused write shows its box.
class TLayoutForm : public QDialog {
 public:
  explicit TLayoutForm(const std::string& monitor, QWidget* parent = nullptr);

  // Shows the form modally; true when a choice was stored.
  bool Execute();

 private:
  void FillLayouts(uint32_t current);
  void ApplySearch(const QString& text);
  void OKBtnClick();

  const std::string monitor_;
  QLineEdit* search_;
  QListWidget* layouts_;
};

}  // namespace vorlix
