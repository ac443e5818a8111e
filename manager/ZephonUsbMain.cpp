#include "manager/ZephonUsbMain.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/AudioOutcome.h"
#include "common/PipeProtocol.h"
#include "common/SettingsKeys.h"
#include "common/StringTable.h"
#include "hooks/VorlixHooks.h"
#include "manager/ClientSupervision.h"
#include "manager/DeviceLabel.h"
#include "manager/LayoutForm.h"
#include "manager/MonitorTable.h"
#include "manager/Prgsetup.h"
#include "manager/ServerForm.h"
#include "manager/SoundForm.h"
#include "manager/ToolImages.h"
#include "manager/Trayiconmy.h"
#include "manager/WorkplaceTip.h"
#include "platform/display/ClipCursor.h"
#include "platform/display/HookHost.h"
#include "platform/display/IdleInput.h"
#include "platform/display/Monitors.h"
#include "platform/rdp/ControlFactory.h"
#include "platform/rdp/EOleSysError.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/TRegistry.h"
#include "platform/system/Companions.h"
#include "platform/system/Privilege.h"
#include "platform/ui/MessageDlg.h"
#include "ui_ZephonUsbMain.h"

namespace vorlix {

namespace {

using platform::MessageDlg;
using platform::MsgDlgType;

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kHooksLibrary = "libvorlixhooks.so";
constexpr int kColumnWidths[] = {100, 172, 180, 167};
constexpr uint32_t kIdleInputMs = 30000;
// "UNKNOWN", then the texts of the connection states 0 to 7.
constexpr int kStateTexts = 1020;
constexpr uint32_t kLastState = 7;
// States above DISCONNECTED (and every error code) count as busy.
constexpr uint32_t kLastIdleState = 2;

struct HookSpec {
  const char* name;
  int kind;
};
// Installed in this order and removed in the same order.
constexpr HookSpec kHooks[] = {
    {"_TSCBTProc@12", platform::WH_CBT},
    {"_TSLowLevelMouseProc@12", platform::WH_MOUSE_LL},
    {"_TSLowLevelKbdProc@12", platform::WH_KEYBOARD_LL},
};

std::string OwnFolder() {
  const auto folder = platform::ProgramFolder();
  return folder.empty() ? std::string("./") : folder.string() + "/";
}

// Reads one integer setting; `missing` when the value is absent or unreadable.
bool FlagSetting(const platform::TRegistry& reg, const char* name, bool missing) {
  try {
    return reg.ReadInteger(name) != 0;
  } catch (const platform::ERegistryException&) {
    return missing;
  }
}

}  // namespace

TZephUsbMain::TZephUsbMain() : ui_(std::make_unique<Ui::ZephUsbMain>()) {
  ui_->setupUi(this);
  ToolsImages = MakeToolsImages();
  ImageList = MakeTrayImages();
  TrayIcon = std::make_unique<TTrayIconMy>(this);
  TrayIcon->SetIcons(ImageList);
  TrayIcon->OnRestore = [this] { TrayIconRestore(); };
  ui_->SetupBtn->setIcon(ToolsImages[0]);
  BindTimer.OnTimer = [this] { BindTimerTimer(); };
  GridTimer.OnTimer = [this] { GridTimerTimer(); };
  connect(ui_->BindInpBtn, &QToolButton::clicked, this, [this] { BindInpBtnClick(); });
  connect(ui_->SetupBtn, &QToolButton::clicked, this, [this] { SetupBtnClick(); });
  for (int col = 0; col < 4; ++col) ui_->DevGrid->setColumnWidth(col, kColumnWidths[col]);
  // A long device name keeps its start and its port in a narrow column.
  ui_->DevGrid->setWordWrap(false);
  ui_->DevGrid->setTextElideMode(Qt::ElideMiddle);
  FormCreate();
  SetupForm = std::make_unique<TSetupForm>(this);
}

TZephUsbMain::~TZephUsbMain() { FormDestroy(); }

void TZephUsbMain::Fatal(int textId, const std::string& argument) {
  MessageDlg(FormatText(LoadStr(textId), argument), MsgDlgType::mtError, platform::mbAbort);
  terminated_ = true;
}

void TZephUsbMain::FormCreate() {
  platform::GetClipCursor(ClipRect);
  TSSetClipCur(0, &ClipRect);
  const bool administrator = platform::IsAdministrator();
  ui_->SetupBar->setVisible(administrator);
  if (administrator) {
    ui_->DevGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->DevGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { GridMenu(at); });
  }
  if (!ControlCanBeCreated()) return Fatal(25);
  HomeDir = OwnFolder();
  if (!std::filesystem::exists(HomeDir + kClientProgram)) return Fatal(30, kClientProgram);
  ReadSettings();
  // The start list exists on every machine of the original platform; here the first start
  // makes it (where the manager may), so that the settings can switch the start at log-on.
  platform::TRegistry(platform::KeyAccess::Full).OpenKey(kRunKey, true);

  SetCell(0, 0, LoadStr(1000));
  SetCell(1, 0, LoadStr(1003));
  SetCell(2, 0, LoadStr(1001));
  SetCell(3, 0, LoadStr(1002));
  ui_->BindInpBtn->setToolTip(QString::fromStdString(LoadStr(1010)));
  ui_->BindInpBtn->setIcon(ToolsImages[1]);
  ui_->SetupBtn->setToolTip(QString::fromStdString(LoadStr(1012)));

  const MonitorScan scan =
      EnumerateMonitors(platform::EnumerateDisplayMonitors(), DebugMonitors, Monitors);
  TSSetClipCur(scan.Sides, &scan.PrimaryRect);
  if (Monitors.empty()) {
    return scan.DetachedCount ? Fatal(40, std::to_string(scan.DetachedCount)) : Fatal(45);
  }
  ui_->DevGrid->setRowCount(static_cast<int>(Monitors.size()));
  RefreshMonitorColumn();
  InstallHooks();
  if (!StartClients(Monitors, HomeDir)) return Fatal(50);
}

bool TZephUsbMain::ControlCanBeCreated() {
  try {
    delete platform::CreateRemoteDesktopControl(this);
    return true;
  } catch (const platform::EOleSysError&) {
    return platform::RegisterControlModule("msrdp.ocx") == 0;
  }
}

void TZephUsbMain::ReadSettings() {
  platform::TRegistry reg(platform::KeyAccess::Read);
  if (!reg.OpenKeyReadOnly(kSettingsKey)) {
    NoHostName = true;
    return;
  }
  DebugMonitors = FlagSetting(reg, "DebugMonitors", false);
  try {
    NoHostName = reg.ReadString("TsHostName").empty();
  } catch (const platform::ERegistryException&) {
    NoHostName = true;
  }
  NoPS2Kbd = FlagSetting(reg, "DontUsePS2Kbd", true);
  NoPS2Mouse = FlagSetting(reg, "DontUsePS2Mouse", true);
}

void TZephUsbMain::InstallHooks() {
  void* library = ::dlopen(platform::CompanionPath(kHooksLibrary).c_str(), RTLD_NOW);
  if (library == nullptr) return;
  platform::HOOKPROC* procs[] = {&CbtProc, &MouseProc, &KbdProc};
  platform::HHOOK* hooks[] = {&CbtHook, &MouseHook, &KbdHook};
  for (size_t i = 0; i < std::size(kHooks); ++i) {
    *procs[i] = reinterpret_cast<platform::HOOKPROC>(::dlsym(library, kHooks[i].name));
    if (*procs[i]) *hooks[i] = platform::SetWindowsHookEx(kHooks[i].kind, *procs[i], library, 0);
  }
}

void TZephUsbMain::RemoveHooks() {
  for (platform::HHOOK* hook : {&CbtHook, &MouseHook, &KbdHook}) {
    if (*hook) platform::UnhookWindowsHookEx(*hook);
    *hook = nullptr;
  }
}

void TZephUsbMain::FormShow() {
  if (!FirstShow) return;
  if (NoHostName) SetupBtnClick();
  ServiceReady = InputService.Check();
  if (ServiceReady) {
    RestoreBindings();
  } else {
    // The window stays, saying what is missing, until the service comes.
    FirstShow = false;
    RefreshDeviceColumns();
  }
  GridTimer.SetEnabled(true);
}

// A registry error ends the operation that met it and is shown, as the forms' platform does.
void TZephUsbMain::RestoreBindings() {
  BindingsRestored = true;
  try {
    if (binding_.LoadLinks(kBindModeBound) <= 0) {
      FirstShow = false;
      BindInpBtnClick();
      return;
    }
    ApplyStoredBindings();
    // The next tick sends the window to the notification area.
    FirstShow = true;
  } catch (const platform::ERegistryException& error) {
    platform::ShowException(error.what());
  }
}

// Each tick: a service that went away shows in the grid; one that came is taken up.
void TZephUsbMain::WatchInputService() {
  if (ServiceReady) {
    if (InputService.StillListens()) return;
    ServiceReady = false;
    RefreshDeviceColumns();
    return;
  }
  if (!InputService.Check()) return;
  ServiceReady = true;
  BindingsRestored ? RefreshDeviceColumns() : RestoreBindings();
}

void TZephUsbMain::SetupBtnClick() {
  if (!SetupForm->Execute()) return;
  NoPS2Kbd = SetupForm->DontUseKbd();
  NoPS2Mouse = SetupForm->DontUseMouse();
}

void TZephUsbMain::ApplyStoredBindings() {
  for (uint32_t w = 0; w < Monitors.size(); ++w) {
    const TMonitorInfo& monitor = Monitors[w];
    if (monitor.KbdId == -1 && monitor.MouId == -1) continue;
    if (ClientRequest(Monitors, w, CMD_SET_DEVICES, true,
                      DevicesValue(monitor.KbdId, monitor.MouId)) != 0) {
      MessageDlg(LoadStr(55), MsgDlgType::mtWarning, platform::mbOK);
    }
    ClientRequest(Monitors, w, CMD_PROMPT_LOGIN, true, 0);
  }
}

void TZephUsbMain::BindInpBtnClick() {
  try {
    if (bindInpBtnTag_ != 0) {
      ui_->SetupBtn->setEnabled(true);
      EndBinding();
      return;
    }
    // A run without the input service would show screens that react to nothing.
    ServiceReady = InputService.Check(true);
    if (!ServiceReady) return RefreshDeviceColumns();
    ui_->SetupBtn->setEnabled(false);
    binding_.BeginBinding(NoPS2Kbd, NoPS2Mouse);
    ui_->BindInpBtn->setToolTip(QString::fromStdString(LoadStr(1011)));
    ui_->BindInpBtn->setIcon(ToolsImages[2]);
    bindInpBtnTag_ = 1;
    BindTimer.SetEnabled(true);
  } catch (const platform::ERegistryException& error) {
    platform::ShowException(error.what());
  }
}

void TZephUsbMain::BindTimerTimer() {
  if (!BindTimer.Enabled()) return;
  BindTimer.SetEnabled(false);
  try {
    if (binding_.BindTimerTick()) {
      BindTimer.SetEnabled(true);
    } else {
      EndBinding();
    }
  } catch (const platform::ERegistryException& error) {
    platform::ShowException(error.what());
  }
}

void TZephUsbMain::EndBinding() {
  BindTimer.SetEnabled(false);
  ui_->BindInpBtn->setToolTip(QString::fromStdString(LoadStr(1010)));
  ui_->BindInpBtn->setIcon(ToolsImages[1]);
  bindInpBtnTag_ = 0;
  binding_.EndBinding();
}

void TZephUsbMain::RefreshDeviceColumns() {
  for (size_t w = 0; w < Monitors.size(); ++w) {
    const int row = static_cast<int>(w) + 1;
    const TMonitorInfo& monitor = Monitors[w];
    if (!ServiceReady) {
      SetCell(2, row, LoadStr(1004));
      SetCell(3, row, LoadStr(1004));
      continue;
    }
    SetDeviceCell(2, row, binding_.Keyboard(monitor.KbdId));
    SetDeviceCell(3, row, binding_.Mouse(monitor.MouId));
  }
}

void TZephUsbMain::RefreshMonitorColumn() {
  for (size_t w = 0; w < Monitors.size(); ++w) {
    const TMonitorInfo& monitor = Monitors[w];
    SetCell(0, static_cast<int>(w) + 1, monitor.DeviceName,
            WorkplaceTip(monitor.DeviceName, monitor.Audio));
  }
}

// Armed before the reads, so a change made meanwhile is not missed.
void TZephUsbMain::RefreshMonitorColumnOnChange() {
  if (!SettingsChanged.IsSet()) return;
  SettingsChanged.ResetEvent();
  SettingsWatch.Close();
  if (platform::RegistryKey::Open(kSettingsKey, platform::KeyAccess::Read, false, SettingsWatch) !=
          0 ||
      SettingsWatch.NotifyChange(true, SettingsChanged) != 0) {
    SettingsChanged.Set();
  }
  RefreshMonitorColumn();
}

void TZephUsbMain::GridMenu(const QPoint& at) {
  const int row = ui_->DevGrid->rowAt(at.y());
  if (row < 0 || static_cast<size_t>(row) >= Monitors.size()) return;
  QMenu menu(this);
  const QAction* layout = menu.addAction(QString::fromStdString(LoadStr(1081)));
  const QAction* sound = menu.addAction(QString::fromStdString(LoadStr(1090)));
  const QAction* server = menu.addAction(QString::fromStdString(LoadStr(1103)));
  const QAction* chosen = menu.exec(ui_->DevGrid->viewport()->mapToGlobal(at));
  TMonitorInfo& monitor = Monitors[row];
  if (chosen == layout && TLayoutForm(monitor.DeviceName, this).Execute()) RefreshMonitorColumn();
  if (chosen == server && TServerForm(monitor.DeviceName, this).Execute()) RefreshMonitorColumn();
  if (chosen == sound && TSoundForm(monitor.DeviceName, this).Execute()) {
    // What the last connect found was about the value just replaced.
    monitor.Audio = kAudioNotConnected;
    RefreshMonitorColumn();
  }
}

// The name the operator knows the device by; its path, the stored identity, on hovering.
void TZephUsbMain::SetDeviceCell(int col, int row, const InpDevInfo& device) {
  SetCell(col, row, device.Id >= 0 ? DeviceLabel(device) : std::string(), device.Path);
}

bool TZephUsbMain::FormCloseQuery() {
  if (ui_->BindInpBtn->isEnabled()) return true;
  return MessageDlg(LoadStr(60), MsgDlgType::mtConfirmation, platform::mbYes | platform::mbNo) ==
         platform::mrYes;
}

void TZephUsbMain::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  StopClients(Monitors);
  try {
    binding_.LoadLinks(kBindModeFree);
  } catch (const platform::ERegistryException& error) {
    platform::ShowException(error.what());
  }
  RemoveHooks();
  platform::ClipCursor(&ClipRect);
}

void TZephUsbMain::TrayIconRestore() {
  showNormal();
  activateWindow();
}

void TZephUsbMain::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized()) TrayIcon->Minimize();
}

void TZephUsbMain::GridTimerTimer() {
  GridTimer.SetEnabled(false);
  WatchInputService();
  if (FirstShow) {
    FirstShow = false;
    TrayIcon->Minimize();
  }
  const bool busy = RefreshStates();
  RefreshMonitorColumnOnChange();
  // The console's idle timer starts again every 30 s.
  if (++IdleTicks * static_cast<uint32_t>(GridTimer.Interval()) >= kIdleInputMs) {
    IdleTicks = 0;
    platform::InjectIdleInput();
  }
  TrayIcon->SetAnimate(busy);
  ui_->BindInpBtn->setEnabled(!busy);
  ui_->SetupBtn->setEnabled(!busy && !binding_.Binding);
  GridTimer.SetEnabled(true);
}

bool TZephUsbMain::RefreshStates() {
  bool busy = false;
  for (uint32_t w = 0; w < Monitors.size(); ++w) {
    const uint32_t state = ClientRequest(Monitors, w, CMD_GET_STATE, true, 0);
    SetCell(1, static_cast<int>(w) + 1,
            LoadStr(state <= kLastState ? kStateTexts + 1 + state : kStateTexts));
    if (state > kLastIdleState) busy = true;
    if (state != Monitors[w].LastState) RefreshAudio(w, state);
  }
  return busy;
}

// Asked only when the state moved: a connect chooses where the sound plays before its state
// leaves DISCONNECTED.
void TZephUsbMain::RefreshAudio(uint32_t workplace, uint32_t state) {
  TMonitorInfo& monitor = Monitors[workplace];
  monitor.LastState = state;
  if (state > kLastState) return;
  const uint32_t audio = ClientRequest(Monitors, workplace, CMD_GET_AUDIO, true, 0);
  if (audio > kLastAudioOutcome || audio == monitor.Audio) return;
  monitor.Audio = audio;
  SetCell(0, static_cast<int>(workplace) + 1, monitor.DeviceName,
          WorkplaceTip(monitor.DeviceName, audio));
}

void TZephUsbMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TZephUsbMain::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) return event->ignore();
  event->accept();
  QCoreApplication::quit();
}

void TZephUsbMain::SetCell(int col, int row, const std::string& text, const std::string& tip) {
  const QTableWidgetItem* old =
      row == 0 ? ui_->DevGrid->horizontalHeaderItem(col) : ui_->DevGrid->item(row - 1, col);
  if (old != nullptr && old->text().toStdString() == text && old->toolTip().toStdString() == tip) {
    return;
  }
  auto* item = new QTableWidgetItem(QString::fromStdString(text));
  item->setToolTip(QString::fromStdString(tip));
  if (row == 0) {
    ui_->DevGrid->setHorizontalHeaderItem(col, item);
  } else {
    ui_->DevGrid->setItem(row - 1, col, item);
  }
  WriteGridFile();
}

// With VORLIX_GRID_FILE set, the grid is written there (a line per row, cells separated by
// tabs) whenever it changes, so that tests and the demo can read what the operator sees.
void TZephUsbMain::WriteGridFile() const {
  const char* path = std::getenv("VORLIX_GRID_FILE");
  if (path == nullptr || *path == '\0') return;
  const std::string temp = std::string(path) + ".new";
  {
    std::ofstream out(temp);
    const QTableWidget* grid = ui_->DevGrid;
    for (int row = -1; row < grid->rowCount(); ++row) {
      for (int col = 0; col < grid->columnCount(); ++col) {
        const QTableWidgetItem* item =
            row < 0 ? grid->horizontalHeaderItem(col) : grid->item(row, col);
        out << (col ? "\t" : "") << (item ? item->text().toStdString() : "");
      }
      out << '\n';
    }
  }
  std::rename(temp.c_str(), path);
}

}  // namespace vorlix
