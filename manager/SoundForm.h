#pragma once

#include <QDialog>
#include <string>

class QListWidget;

namespace vorlix {

// "Sound…" of a grid row: off, the sound device at the workplace's keyboard (the default), and
// the sinks the sound server has now; a stored sink that is gone stays listed as not present.
// OK stores the choice for the row's monitor under "Audio" (the default removes the value), a
// refused write shows its box.
class TSoundForm : public QDialog {
 public:
  explicit TSoundForm(const std::string& monitor, QWidget* parent = nullptr);

  // Shows the form modally; true when a choice was stored.
  bool Execute();

 private:
  void FillChoices();
  void AddChoice(const std::string& text, const std::string& value, const std::string& current);
  void OKBtnClick();

  const std::string monitor_;
  QListWidget* choices_;
};

}  // namespace vorlix
