#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "manager/DeviceBinding.h"
#include "manager/InputServiceNotice.h"
#include "manager/TMonitorInfo.h"
#include "platform/display/HookTypes.h"
#include "platform/display/Rect.h"
#include "platform/registry/RegistryKey.h"
#include "platform/system/Event.h"
#include "platform/ui/TTimer.h"

namespace Ui {
class ZephUsbMain;
}

namespace vorlix {

class TSetupForm;
class TTrayIconMy;

// The manager's main window: the status grid of the workplaces, the setup toolbar and the
// notification-area icon. Creating it runs FormCreate: clip and hooks, the control test, the
// settings, the workplace table and the clients. A fatal start-up error shows its box and leaves
// the window Terminated(); the program then ends without showing it. GUI thread only.
class TZephUsbMain : public QWidget {
 public:
  TZephUsbMain();
  ~TZephUsbMain() override;

  bool Terminated() const { return terminated_; }
  const std::vector<TMonitorInfo>& Workplaces() const { return Monitors; }

  void FormCreate();
  void FormShow();
  bool FormCloseQuery();
  void FormDestroy();
  void TrayIconRestore();
  // Starts a binding run, or ends the one going on.
  void BindInpBtnClick();
  // The settings dialog; on OK the PS/2 switches of the next binding run follow it.
  void SetupBtnClick();
  bool BindingRuns() const { return binding_.Binding; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Minimizing leaves only the notification-area icon.
  void changeEvent(QEvent* event) override;

 private:
  void Fatal(int textId, const std::string& argument = {});
  bool ControlCanBeCreated();
  void ReadSettings();
  void InstallHooks();
  void RemoveHooks();
  // Cell (col, row) of the grid; row 0 is the header row, workplace w is row w + 1.
  void SetCell(int col, int row, const std::string& text, const std::string& tip = {});
  void RefreshDeviceColumns();
  void SetDeviceCell(int col, int row, const InpDevInfo& device);
  // The monitor column: each workplace's name, its keyboard layout on hovering.
  void RefreshMonitorColumn();
  // Again when the settings (Layouts among them) changed since, also through vorlixreg.
  void RefreshMonitorColumnOnChange();
  // A row's menu, for administrators.
  void GridMenu(const QPoint& at);
  // The stored bindings, once the input service serves us: applied, or a run when none.
  void RestoreBindings();
  void WatchInputService();
  void GridTimerTimer();
  // The state column of every workplace; true when any is busy (or does not answer).
  bool RefreshStates();
  void RefreshAudio(uint32_t workplace, uint32_t state);
  void BindTimerTimer();
  // The end of a run, whoever ends it.
  void EndBinding();
  // Sends each workplace with stored devices its devices and the log-on prompt.
  void ApplyStoredBindings();
  void WriteGridFile() const;

  std::unique_ptr<Ui::ZephUsbMain> ui_;
  QList<QIcon> ToolsImages;
  QList<QIcon> ImageList;
  platform::TTimer BindTimer{100};
  platform::TTimer GridTimer{1000};
  std::unique_ptr<TTrayIconMy> TrayIcon;
  std::unique_ptr<TSetupForm> SetupForm;

  platform::Rect ClipRect;
  platform::HHOOK CbtHook = nullptr;
  platform::HHOOK MouseHook = nullptr;
  platform::HHOOK KbdHook = nullptr;
  platform::HOOKPROC CbtProc = nullptr;
  platform::HOOKPROC MouseProc = nullptr;
  platform::HOOKPROC KbdProc = nullptr;
  std::string HomeDir;
  std::vector<TMonitorInfo> Monitors;
  bool DebugMonitors = false;
  bool FirstShow = true;
  // Grid ticks since the last idle input.
  uint32_t IdleTicks = 0;
  bool NoHostName = false;
  bool NoPS2Kbd = true;
  bool NoPS2Mouse = true;
  InputServiceNotice InputService;
  // The input service served us at the last look.
  bool ServiceReady = false;
  // LoadLinks has run, at the first show or when the service came.
  bool BindingsRestored = false;
  // Set by a change below the settings key; a watch that cannot be armed leaves it set.
  platform::Event SettingsChanged{platform::Event::Reset::Manual, true};
  platform::RegistryKey SettingsWatch;

  // After Monitors, which it works on.
  DeviceBinding binding_{Monitors, [this] { RefreshDeviceColumns(); }};
  // BindInpBtn's Tag: 1 while a run goes on.
  int bindInpBtnTag_ = 0;
  bool terminated_ = false;
  bool destroyed_ = false;
};

}  // namespace vorlix
