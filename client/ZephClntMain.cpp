#include "client/ZephClntMain.h"

#include <unistd.h>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QShowEvent>

#include <optional>

#include "client/AudioChoice.h"
#include "client/Background.h"
#include "client/CursorDrawing.h"
#include "client/CursorHooks.h"
#include "client/MouseSelectForm.h"
#include "client/TClientMsgForm.h"
#include "common/SettingsKeys.h"
#include "common/StrToInt.h"
#include "common/StringTable.h"
#include "common/WorkplaceLayout.h"
#include "common/WorkplaceRouting.h"
#include "platform/display/Monitors.h"
#include "platform/rdp/ControlFactory.h"
#include "platform/rdp/EOleSysError.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/TRegistry.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/system/Pipe.h"
#include "platform/ui/MessageDlg.h"

namespace vorlix {

namespace {

constexpr int32_t kDefaultTimeoutMs = 60000;
constexpr char kSysfsRoot[] = "/sys";

std::string MachineName() {
  char name[256] = {};
  return ::gethostname(name, sizeof name - 1) == 0 ? name : "";
}

// The device name of the monitor that the window covers: the workplace's name in the registry.
std::string MonitorAt(const ClientArguments& at) {
  const platform::Rect rect{at.Left, at.Top, at.Left + at.Width, at.Top + at.Height};
  for (const platform::DisplayMonitor& monitor : platform::EnumerateDisplayMonitors()) {
    if (monitor.rect == rect) return monitor.deviceName;
  }
  return {};
}

// The two signed 16-bit halves of CMD_SET_DEVICES' value: keyboard low, mouse high.
int32_t LowId(uint32_t value) { return static_cast<int16_t>(value & 0xFFFF); }
int32_t HighId(uint32_t value) { return static_cast<int16_t>(value >> 16); }

// A symbol travels in one byte of a command's value.
char SymbolAt(uint32_t value, int shift) { return static_cast<char>((value >> shift) & 0xFF); }

// The character right after the first apostrophe becomes `symbol`.
QString WithSymbol(const QString& caption, char symbol) {
  const qsizetype apostrophe = caption.indexOf(u'\'');
  if (apostrophe < 0) return caption;
  return caption.left(apostrophe + 1) + QChar::fromLatin1(symbol) +
         caption.mid(apostrophe + 2, 255);
}

}  // namespace

TTermWindow::TTermWindow(std::vector<std::string> args)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool), args_(std::move(args)) {
  setObjectName("TermWindow");
  setWindowTitle("TermWindow");
  Fon.setObjectName("Fon");
  Fon.setPixmap(MakeBackground());
  Fon.setScaledContents(true);
  // A standalone client may run before any manager registered the control.
  TSClient.reset(platform::CreateRemoteDesktopControlRegistering(this));
  TSClient->Widget()->setObjectName("TSClient");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(&Fon, 0, 0);
  layout->addWidget(TSClient->Widget(), 0, 0);
  ConTimer.OnTimer = [this] { ConTimerTimer(); };
  HeartBeatTimer.OnTimer = [this] { HeartBeatTimerTimer(); };
  CtrAltDelTimer.OnTimer = [this] { CtrAltDelTimerTimer(); };
  KbdOpenTimer.OnTimer = [this] { KbdOpenTimerTimer(); };
  WireControlEvents();
  // The control's module is loaded now: divert its cursor selection and its display copies.
  InstallCursorHooks();
  FormCreate();
}

TTermWindow::~TTermWindow() { FormDestroy(); }

void TTermWindow::WireControlEvents() {
  TSClient->OnConnecting = [this] { TSClientConnecting(); };
  TSClient->OnConnected = [this] { TSClientConnected(); };
  TSClient->OnLoginComplete = [this] { TSClientLoginComplete(); };
  TSClient->OnDisconnected = [this](int32_t reason) { TSClientDisconnected(reason); };
  TSClient->OnFatalError = [this](int32_t code) { TSClientFatalError(code); };
  TSClient->OnChannelReceivedData = [this](const std::u16string& name, const std::string& bytes) {
    TSClientChannelReceivedData(name, bytes);
  };
  TSClient->OnPointerPosition = [this](int32_t x, int32_t y) { TSClientPointerPosition(x, y); };
  // A report queued behind the session's end lights nothing.
  TSClient->OnKeyboardIndicators = [this](uint16_t flags) {
    if (FState >= CONNECTED) ShowLamps(flags);
  };
  // Full-screen and size events are handled by doing nothing.
}

void TTermWindow::FormCreate() {
  HeartBeatTimer.SetEnabled(false);
  FHostName = "localhost";
  FConnectTimeout = kDefaultTimeoutMs;
  FLostTimeout = kDefaultTimeoutMs;
  Fon.show();
  TSClient->Widget()->hide();
  FChannelName = u"Vorlix";
  std::optional<ClientArguments> parsed;
  try {
    parsed = ClientArguments::Parse(args_);
  } catch (const EConvertError& error) {
    platform::ShowException(error.what());
    return;
  }
  if (!parsed) {
    platform::MessageDlg(LoadStr(75), platform::MsgDlgType::mtError, platform::mbAbort);
    terminated_ = true;
    return;
  }
  ApplyArguments(*parsed);
  // Set before the command thread runs: a pipe that breaks at once must leave it true.
  if (!FStandalone) FCanClose = false;
  FPipeThread = std::make_unique<TClientPipeThread>(FPipeIn, FPipeOut, *this);
  FKbdEvent = std::make_unique<platform::Event>(platform::Event::Reset::Manual);
  FMouEvent = std::make_unique<platform::Event>(platform::Event::Reset::Manual);
  FSessionInput = std::make_unique<SessionInput>(
      CursorDrawing::Instance(),
      [this](uint16_t type, const void* payload, uint16_t length) {
        SendChannelMessage(type, payload, length);
      },
      [this](const platform::RdpInputEvent* events, uint32_t count) {
        TSClient->SendInputEvents(events, count);
      });
  FInputThread = std::make_unique<TInputThread>(
      InputSeat{FState, FKbd, FMou, FKbdId, FMouId, *FKbdEvent, *FMouEvent, FDeviceLock,
                FInputBuffer, *FSessionInput},
      CursorDrawing::Instance());
  ConfigureControl();
  SendHandshake(0);
}

// The workplace number is checked by the parse and not needed here.
void TTermWindow::ApplyArguments(const ClientArguments& parsed) {
  setGeometry(parsed.Left, parsed.Top, parsed.Width, parsed.Height);
  FMonitorName = MonitorAt(parsed);
  if (CursorDrawing* drawing = CursorDrawing::Instance()) {
    drawing->Cursor.LimitX = width();
    drawing->Cursor.LimitY = height();
  }
  FPipeIn = parsed.PipeIn;
  FPipeOut = parsed.PipeOut;
  TSClient->SetServer(std::u16string(FHostName.begin(), FHostName.end()));
  TSClient->SetDesktopWidth(parsed.Width);
  TSClient->SetDesktopHeight(parsed.Height);
  if (parsed.Standalone) {
    FKbdId = parsed.KbdId;
    FMouId = parsed.MouId;
    FStandalone = true;
  }
}

void TTermWindow::ConfigureControl() {
  FAdvancedSettings = TSClient->AdvancedSettings();
  if (FAdvancedSettings) {
    FAdvancedSettings->SetCompress(0);
    FAdvancedSettings->SetallowBackgroundInput(1);
    FAdvancedSettings->SetBitmapPeristence(0);
    FAdvancedSettings->SetContainerHandledFullScreen(1);
    FAdvancedSettings->SetDisableRdpdr(1);
  }
  FSecuredSettings = TSClient->SecuredSettings();
  if (FSecuredSettings) FSecuredSettings->SetFullScreen(0);
  TSClient->CreateVirtualChannels(FChannelName);
}

void TTermWindow::SendHandshake(uint32_t value) {
  if (FPipeOut == -1) return;
  const PipeMsg ready{CMD_READY, value};
  size_t written = 0;
  platform::WriteWhole(FPipeOut, &ready, sizeof ready, written);
}

// Qt::Tool already keeps the window off the task bar.
void TTermWindow::FormShow() {
  if (FStandalone) ArmCtrlAltDelWatch();
}

// Also runs when FormCreate stopped early or raised: the input thread must end before the events
// it waits on go away.
void TTermWindow::FormDestroy() {
  StopPipeThread();
  // The control sends what is queued before it lets its connection go.
  ReleaseHeldInput();
  DetachDisplayWindow();
  if (FInputThread) FInputThread->TerminateAndWait();
  FInputThread.reset();
  FSessionInput.reset();
  // The handles borrow the events: they let them go first.
  CloseDevices();
  FKbdEvent.reset();
  FMouEvent.reset();
}

void TTermWindow::ReadSettings() {
  // An unknown layout leaves the console's: the grid tells the operator.
  if (FAdvancedSettings) {
    FAdvancedSettings->SetKeyboardLayoutString(WorkplaceLayout::Read(FMonitorName).ControlString());
  }
  platform::TRegistry reg(platform::KeyAccess::Read);
  if (!reg.OpenKeyReadOnly(kSettingsKey)) return;
  try {
    FHostName = reg.ReadString("TsHostName");
  } catch (const platform::ERegistryException&) {
  }
  try {
    FConnectTimeout = reg.ReadInteger("ConnectionTimeOut");
  } catch (const platform::ERegistryException&) {
  }
  try {
    FLostTimeout = reg.ReadInteger("LostConnectionTimeOut");
  } catch (const platform::ERegistryException&) {
  }
  try {
    FStandardInput = reg.ReadInteger("StandardInput");
  } catch (const platform::ERegistryException&) {
  }
  reg.CloseKey();
  HeartBeatTimer.SetInterval(FLostTimeout);
  ApplyRouting();
}

// A workplace's own server stands in for "TsHostName"; the cookie keeps a farm's load balancer
// sending each workplace to the same host every time.
void TTermWindow::ApplyRouting() {
  const WorkplaceRouting routing = WorkplaceRouting::Read(FMonitorName, MachineName());
  const std::string& server = routing.server.empty() ? FHostName : routing.server;
  TSClient->SetServer(std::u16string(server.begin(), server.end()));
  if (FAdvancedSettings) {
    const std::string info = routing.LoadBalanceInfo();
    FAdvancedSettings->SetLoadBalanceInfo(std::u16string(info.begin(), info.end()));
  }
}

// Chosen at every connect: sound devices and keyboards come and go between connections.
void TTermWindow::ChooseSessionAudio() {
  KeyboardPlace keyboard;
  {
    const MutexLock lock(FDeviceLock);
    const InpDevInfo device = FKbd.GetDevice(FKbdId);
    keyboard = {device.Bus, device.Port};
  }
  const AudioChoice choice = ChooseAudio(
      WorkplaceAudio::Read(FMonitorName), keyboard, kSysfsRoot,
      [](std::vector<platform::SoundSink>& sinks) { return platform::ListSoundSinks(sinks); });
  FAudio = choice.outcome;
  if (FSecuredSettings) {
    FSecuredSettings->SetAudioRedirectionMode(
        choice.outcome == kAudioPlaying ? platform::kAudioOnClient : platform::kAudioNone);
  }
  if (FAdvancedSettings) {
    FAdvancedSettings->SetAudioOutputDevice(std::u16string(choice.sink.begin(), choice.sink.end()));
  }
}

void TTermWindow::AppendSymbols(uint32_t packed) {
  const MutexLock guard(symbolsLock_);
  for (; packed != 0; packed >>= 8) {
    if (const char symbol = static_cast<char>(packed & 0xFF)) FSymbols += symbol;
  }
}

std::string TTermWindow::Symbols() const {
  const MutexLock guard(symbolsLock_);
  return FSymbols;
}

uint32_t TTermWindow::RunOnMain(uint32_t command, uint32_t value) {
  return FMainCall.Run([this, command, value] { return RunCommand(command, value); }, E_FAIL);
}

// The thread is told to stop before its wait for this thread is cancelled: a command it never
// ran gets no answer.
void TTermWindow::StopPipeThread() {
  if (FPipeThread) FPipeThread->RequestStop();
  FMainCall.Cancel();
  FPipeThread.reset();
}

uint32_t TTermWindow::RunCommand(uint32_t command, uint32_t value) {
  switch (command) {
    case CMD_SET_DEVICES:
      return SetDevices(LowId(value), HighId(value)) ? 0 : E_FAIL;
    case CMD_SHOW_SELECTION:
      ApplyKeyboardSymbol(value);
      return 0;
    case CMD_HIDE_SELECTION:
      ApplyKeyboardSymbol(0);
      return 0;
    case CMD_MOUSE_SYMBOLS:
      // The symbols themselves were taken on the command thread.
      if (value == 0) ShowMouseImages();
      return 0;
    case CMD_MOUSE_BUTTONS:
      if (MouseSelect != nullptr) {
        MouseSelect->ShowMouseButtons(SymbolAt(value, 16), value & 0xFFFF);
      }
      return 0;
    case CMD_REMOVE_MOUSE:
      if (MouseSelect != nullptr) MouseSelect->RemoveMouseImage(SymbolAt(value, 0));
      return 0;
    case CMD_CONNECT:
      return RequestConnect();
    case CMD_DISCONNECT:
      return RequestDisconnect();
    case CMD_PROMPT_LOGIN:
      ShowMsg(kMsgInformation, LoadStr(1070), false);
      return ArmCtrlAltDelWatch();
    default:
      return 0;
  }
}

void TTermWindow::ApplyKeyboardSymbol(uint32_t value) {
  if (value == 0) {
    if (MouseSelect != nullptr) MouseSelect->hide();
    show();
    return;
  }
  if (MouseSelect != nullptr) {
    QLabel& instruction = MouseSelect->LabelMon();
    instruction.setText(WithSymbol(instruction.text(), SymbolAt(value, 0)));
  }
  ReleaseHeldInput();
  CloseDevices();
  {
    const MutexLock guard(symbolsLock_);
    FSymbols.clear();
  }
  ShowMsg(kMsgHide, "", false);
}

void TTermWindow::CloseDevices() {
  const MutexLock lock(FDeviceLock);
  LampsOff();
  FKbd.Close();
  FMou.Close();
}

void TTermWindow::ShowMouseImages() {
  if (MouseSelect == nullptr) return;
  MouseSelect->BuildMouseImages(Symbols());
  MouseSelect->move(geometry().center() - MouseSelect->rect().center());
  hide();
  MouseSelect->show();
  MouseSelect->raise();
}

void TTermWindow::PipeEnded() {
  FCanClose = true;
  if (!FStandalone) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TTermWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// The window is the program's main form: closing it ends the client. A tool window does not
// count for Qt's last-window rule, so the client quits by itself.
void TTermWindow::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  StopPipeThread();
  QCoreApplication::quit();
}

}  // namespace vorlix
