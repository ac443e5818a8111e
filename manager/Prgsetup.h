#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QSpinBox;

namespace Ui {
class SetupForm;
}

namespace vorlix {

namespace platform {
class TRegistry;
}

// The program settings dialog (SetupForm): the terminal server's host name, the two timeouts
// (stored in ms, shown in seconds), whether PS/2 keyboards and mice are left out, and the start
// at user log-on (the "Quillory" entry of the Run key). Made once, centred on its parent, and
// shown modally as often as needed: every showing reloads the stored values, and OK writes back
// only what differs from them. A registry failure is shown in an error box and closes the dialog
// with the cancel result; what was written before it stays written. GUI thread only.
class TSetupForm : public QDialog {
 public:
  explicit TSetupForm(QWidget* parent = nullptr);
  ~TSetupForm() override;

  // Loads the settings and shows the dialog modally; true when it was closed with OK.
  bool Execute();
  // Loads the stored settings into the controls. False, after the error box and with the cancel
  // result set, when the settings key cannot be opened.
  bool FormShow();

  // The check boxes' states, to be taken over after OK.
  bool DontUseKbd() const;
  bool DontUseMouse() const;

 private:
  // A 32-bit millisecond value shown in whole seconds by an up-down.
  struct TimeoutSetting {
    const char* name;
    QSpinBox* upDown;
    int32_t stored = 0;
  };
  // A 32-bit value shown as a check box (non-zero: checked).
  struct FlagSetting {
    const char* name;
    QCheckBox* check;
    int32_t missing;
    bool stored = false;
  };

  void OKBtnClick();
  void WriteChangedSettings(const platform::TRegistry& reg) const;
  void WriteStartEntry(const platform::TRegistry& reg) const;
  // Shows an error box with the one button and closes with the cancel result.
  void Fail(const std::string& text, uint32_t button);

  std::unique_ptr<Ui::SetupForm> ui_;
  std::string hostName_;
  std::array<TimeoutSetting, 2> timeouts_;
  std::array<FlagSetting, 3> flags_;
};

}  // namespace vorlix
