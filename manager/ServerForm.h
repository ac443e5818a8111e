#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace vorlix {

// "Server…" of a grid row: the workplace's own terminal server ("host[:port]"), in place of the
// one in the settings; OK stores it for the row's monitor under "Servers" (empty removes the
// value), a refused write shows its box. OK takes only what a workplace can connect with.
class TServerForm : public QDialog {
 public:
  explicit TServerForm(const std::string& monitor, QWidget* parent = nullptr);

  // Shows the form modally; true when the value was stored.
  bool Execute();

 private:
  void OKBtnClick();

  const std::string monitor_;
  QLineEdit* server_;
};

}  // namespace vorlix
