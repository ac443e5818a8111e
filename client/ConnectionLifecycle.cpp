// TTermWindow's connection lifecycle: requests, the control's reports, the three timers, the
// Ctrl+Alt+Del watch, the display window and the message window.
#include "client/AgentStatusText.h"
#include "client/CursorDrawing.h"
#include "client/MessageLines.h"
#include "client/TClientMsgForm.h"
#include "client/ZephClntMain.h"
#include "common/ReasonTexts.h"
#include "common/StringTable.h"
#include "inputdev/InputUnits.h"
#include "platform/rdp/WindowClass.h"
#include "platform/system/ErrorNumbers.h"

namespace vorlix {

namespace {

constexpr int kConTimerInterval = 500;
constexpr int kWatchInterval = 200;
constexpr int kKeyboardOpenAttempts = 25;
constexpr int kKeyboardOpenGapMs = 200;
constexpr int kCtrl = 1, kAlt = 2, kDel = 4;
constexpr int kCtrlAltDel = kCtrl | kAlt | kDel;
// Disconnection reasons up to this one are the user's or the server's doing: information.
constexpr int32_t kLastOrdinaryReason = 3;

int KeyBit(uint16_t scanCode) {
  switch (scanCode) {
    case 0x1D:
      return kCtrl;
    case 0x38:
      return kAlt;
    case 0x53:
      return kDel;
    default:
      return 0;
  }
}

}  // namespace

void TTermWindow::ShowMsg(int32_t kind, const std::string& text, bool prompt) {
  if (ClientMsgForm == nullptr) return;
  ClientMsgForm->hide();
  ClientMsgForm->ClearLines();
  if (kind == kMsgHide) return;
  ClientMsgForm->SetKindColours(kind);
  for (const std::string& line : SplitMessageLines(text)) ClientMsgForm->AddLine(line);
  if (prompt) ClientMsgForm->AddLine(LoadStr(1070));
  ClientMsgForm->CentreOver(geometry());
  ClientMsgForm->show();
  ClientMsgForm->raise();
  if (prompt) ArmCtrlAltDelWatch();
}

void TTermWindow::ShowControl(bool show) {
  TSClient->Widget()->setVisible(show);
  Fon.setVisible(!show);
}

uint32_t TTermWindow::RequestConnect() {
  FSessionId = -1;
  if (FKbdId < 0) {
    ShowMsg(kMsgError, LoadStr(90), false);
    return E_FAIL;
  }
  if (FMouId < 0) {
    ShowMsg(kMsgError, LoadStr(95), false);
    return E_FAIL;
  }
  if (FState > DISCONNECTED) {
    ShowMsg(kMsgError, LoadStr(100), false);
    return E_FAIL;
  }
  // Before the state moves: the manager asks where the sound plays once it sees a new state.
  ChooseSessionAudio();
  FState = START_CONNECT;
  FAgentStatus = 0;
  // Each connection's channel starts on a message boundary.
  FReassembly.Reset();
  ShowControl(true);
  ShowMsg(kMsgInformation, LoadStr(1065), false);
  ReadSettings();
  FSessionInput->Start(FStandardInput == 1);
  {
    // Input queued while no session ran is not the session's.
    const MutexLock lock(FDeviceLock);
    if (FKbd.IsOpen()) FKbd.Flush();
    if (FMou.IsOpen()) FMou.Flush();
  }
  ConTimer.SetInterval(kConTimerInterval);
  ConTimer.Tag = FConnectTimeout;
  ConTimer.SetEnabled(true);
  TSClient->Connect();
  return 0;
}

uint32_t TTermWindow::RequestDisconnect() {
  if (FState == DISCONNECTED) return E_FAIL;
  ReleaseHeldInput();
  ConTimer.SetEnabled(false);
  TSClient->Disconnect();
  if (FState >= CONNECTED) FState = DISCONNECTING;
  ShowControl(false);
  ShowMsg(kMsgInformation, LoadStr(1045), false);
  return 0;
}

void TTermWindow::ConnectionTimedOut() {
  ReleaseHeldInput();
  ConTimer.SetEnabled(false);
  DetachDisplayWindow();
  TSClient->Disconnect();
  ShowControl(false);
  FState = DISCONNECTED_BY_TIMEOUT;
  FAgentStatus = 0;
  ShowMsg(kMsgError, LoadStr(140), true);
}

bool TTermWindow::SetDevices(int32_t kbdId, int32_t mouId) {
  if (FState > DISCONNECTED) {
    ShowMsg(kMsgError, LoadStr(145), false);
    return false;
  }
  const MutexLock lock(FDeviceLock);
  LampsOff();
  FKbd.Close();
  FKbdId = kbdId;
  FMou.Close();
  FMouId = mouId;
  return true;
}

// A keyboard just let go by another process (the manager after a binding run) may not be free
// yet: the open is tried again from a timer, so that this thread goes on with its events.
uint32_t TTermWindow::ArmCtrlAltDelWatch() {
  CtrAltDelTimer.SetEnabled(false);
  KbdOpenTimer.SetEnabled(false);
  KbdOpenTimer.Tag = kKeyboardOpenAttempts;
  return OpenWatchedKeyboard();
}

uint32_t TTermWindow::OpenWatchedKeyboard() {
  // The text of what failed: 105 the open, 150 the event.
  int failure = 0;
  {
    const MutexLock lock(FDeviceLock);
    if (!FKbd.IsOpen() && FKbd.OpenById(FKbdId) != 0) {
      failure = 105;
    } else if (!FKbd.HasEvent() && FKbd.AttachEvent(FKbdEvent.get()) != 0) {
      FKbd.Close();
      failure = 150;
    }
  }
  if (failure == 105 && --KbdOpenTimer.Tag > 0) {
    KbdOpenTimer.SetInterval(kKeyboardOpenGapMs);
    KbdOpenTimer.SetEnabled(true);
    return 0;
  }
  if (failure != 0) {
    ShowMsg(kMsgError, LoadStr(failure), false);
    return E_FAIL;
  }
  CtrAltDelTimer.SetInterval(kWatchInterval);
  CtrAltDelTimer.Tag = 0;
  CtrAltDelTimer.SetEnabled(true);
  return 0;
}

// A session started meanwhile (CMD_CONNECT) has the keyboard to itself.
void TTermWindow::KbdOpenTimerTimer() {
  KbdOpenTimer.SetEnabled(false);
  if (FState <= DISCONNECTED) OpenWatchedKeyboard();
}

// The watch runs only while no session is on screen: a session started otherwise (CMD_CONNECT)
// ends it, so that the keys are the session's.
void TTermWindow::CtrAltDelTimerTimer() {
  CtrAltDelTimer.SetEnabled(false);
  if (FState > DISCONNECTED) return;
  bool seen = false;
  {
    const MutexLock lock(FDeviceLock);
    seen = WatchKeys();
  }
  if (seen) {
    ShowMsg(kMsgHide, "", false);
    RequestConnect();
    return;
  }
  CtrAltDelTimer.SetEnabled(true);
}

bool TTermWindow::WatchKeys() {
  uint8_t* units = FWatchBuffer;
  while (FKbd.GetQueuedCount() > 0) {
    uint32_t count = 0;
    if (FKbd.Read(kMaxInputUnits, units, 0, count) != 0 || count == 0) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* unit = units + i * kUnitSize;
      if (ReadField<uint32_t>(unit, kUnitType) != kUnitTypeKeyboard) continue;
      const int bit = KeyBit(ReadField<uint16_t>(unit, kKeyScan));
      if ((ReadField<uint32_t>(unit, kKeyFlags) & KEYEVENTF_KEYUP) != 0) {
        CtrAltDelTimer.Tag &= ~bit;
      } else {
        CtrAltDelTimer.Tag |= bit;
      }
      if (CtrAltDelTimer.Tag == kCtrlAltDel) return true;
    }
  }
  return false;
}

void TTermWindow::ConTimerTimer() {
  ConTimer.SetEnabled(false);
  ConTimer.Tag -= ConTimer.Interval();
  if (ConTimer.Tag < 0) {
    ConnectionTimedOut();
    return;
  }
  if ((FAgentStatus & ssFailureBits) != 0) {
    const std::string text = AgentFailureText(FAgentStatus);
    RequestDisconnect();
    FState = DISCONNECTED_BY_ERROR;
    ShowMsg(kMsgError, text, true);
    return;
  }
  if ((FAgentStatus & ssReady) == 0) ConTimer.SetEnabled(true);
}

void TTermWindow::HeartBeatTimerTimer() {
  HeartBeatTimer.SetEnabled(false);
  if (FAlive) {
    FAlive = false;
    HeartBeatTimer.SetEnabled(true);
    return;
  }
  FAlive = true;
  ConnectionTimedOut();
}

// A time-out or an error has ended the attempt, and the control's report of its progress was
// queued behind that end: the control is told once more to let go, and the reason on screen and
// the state stay.
bool TTermWindow::DropLateReport() {
  if (FState != DISCONNECTED_BY_TIMEOUT && FState != DISCONNECTED_BY_ERROR) return false;
  TSClient->Disconnect();
  return true;
}

void TTermWindow::TSClientConnecting() {
  if (DropLateReport()) return;
  ShowControl(true);
  ShowMsg(kMsgInformation, LoadStr(1040), false);
  FState = CONNECTING;
}

// Without an agent the connection itself is the sign of a usable session (a log-on screen
// counts), and the transport reports a dropped socket, so no heartbeat is kept.
void TTermWindow::TSClientConnected() {
  if (DropLateReport()) return;
  ShowMsg(kMsgHide, "", false);
  if (FState < START_CONNECT) {
    RequestDisconnect();
    return;
  }
  FState = CONNECTED;
  SynchronizeNumLock();
  if (!StandardInputPath()) {
    FAlive = true;
    HeartBeatTimer.SetEnabled(true);
    return;
  }
  ConTimer.SetEnabled(false);
  if (AttachDisplayWindow()) ShowOwnCursor();
}

void TTermWindow::TSClientLoginComplete() {
  if (DropLateReport()) return;
  ShowMsg(kMsgHide, "", false);
  if (FState >= CONNECTED) {
    FSessionId = 0;
    FState = LOGGEDON;
    FAlive = true;
    HeartBeatTimer.SetEnabled(!StandardInputPath());
  } else {
    RequestDisconnect();
    HeartBeatTimer.SetEnabled(false);
    FAlive = true;
  }
}

// The first two steps of a reported disconnection or fatal error.
void TTermWindow::EndOnControlReport() {
  {
    // A keyboard without a session shows no session's lamps.
    const MutexLock lock(FDeviceLock);
    LampsOff();
  }
  FSessionId = -1;
  HeartBeatTimer.SetEnabled(false);
  FAlive = true;
  DetachDisplayWindow();
  ShowControl(false);
  FState = DISCONNECTED;
  FAgentStatus = 0;
  ConTimer.SetEnabled(false);
  FReassembly.Reset();
}

// Results are ignored: lamps are shown where they can be.
void TTermWindow::ShowLamps(uint16_t word) {
  FNumLock = (word & platform::kRdpSyncNumLock) != 0;
  const MutexLock lock(FDeviceLock);
  if (FKbd.IsOpen()) FKbd.SendKeyboardWord(word);
}

// A new session starts with the Num Lock that the workplace's last session had, so that the
// keypad goes on typing what it typed; Caps and Scroll Lock start off.
void TTermWindow::SynchronizeNumLock() {
  const platform::RdpInputEvent synchronize{
      .kind = platform::RdpInputEvent::Kind::Synchronize,
      .flags = FNumLock ? platform::kRdpSyncNumLock : uint16_t{0}};
  TSClient->SendInputEvents(&synchronize, 1);
}

void TTermWindow::LampsOff() {
  if (FKbd.IsOpen()) FKbd.SendKeyboardWord(0);
}

void TTermWindow::TSClientDisconnected(int32_t DisconnectReason) {
  // A time-out or the agent's failure has ended the session already, and its Disconnect is what
  // the control reports now: the reason shown stays that end's, not "Local disconnection".
  const int8_t endedBy = FState;
  EndOnControlReport();
  if (endedBy == DISCONNECTED_BY_TIMEOUT || endedBy == DISCONNECTED_BY_ERROR) {
    FState = endedBy;
    return;
  }
  const std::string text = LoadStr(1050) + DisconnectReasonText(DisconnectReason);
  ShowMsg(DisconnectReason <= kLastOrdinaryReason ? kMsgInformation : kMsgError, text, true);
}

void TTermWindow::TSClientFatalError(int32_t ErrorCode) {
  EndOnControlReport();
  ShowMsg(kMsgError, LoadStr(1060) + FatalErrorText(ErrorCode), true);
}

bool TTermWindow::AttachDisplayWindow() {
  CursorDrawing* drawing = CursorDrawing::Instance();
  if (drawing != nullptr && drawing->Attached()) return true;
  QWidget* main = platform::FindChildWindow(TSClient->Widget(), "UIMainClass");
  QWidget* container = platform::FindChildWindow(main, "UIContainerClass");
  QWidget* output = platform::FindChildWindow(container, "OPWindowClass");
  if (drawing != nullptr && output != nullptr && drawing->Attach(output->winId())) {
    // The control draws the whole picture once more, now through the queue, so the composition
    // starts from a known picture and learns the control's image.
    output->update();
    return true;
  }
  // Let go while the state still says that input flowed.
  ReleaseHeldInput();
  FState = DISCONNECTED_BY_ERROR;
  DetachDisplayWindow();
  RequestDisconnect();
  ShowMsg(kMsgError, LoadStr(65), true);
  return false;
}

void TTermWindow::DetachDisplayWindow() {
  if (CursorDrawing* drawing = CursorDrawing::Instance()) drawing->Detach();
}

void TTermWindow::ReleaseHeldInput() {
  if (FSessionInput != nullptr && (FState == CONNECTED || FState == LOGGEDON)) {
    FSessionInput->ReleaseAll();
  }
}

// The first agent's hello of a connection without one: from now on the agent takes the input
// and keeps the session alive.
void TTermWindow::SwitchToAgent() {
  FSessionInput->SwitchToAgent();
  if (FState == CONNECTED || FState == LOGGEDON) {
    FAlive = true;
    HeartBeatTimer.SetEnabled(true);
  }
}

// With no agent to place it, the cursor starts at the window's centre.
void TTermWindow::ShowOwnCursor() {
  if (CursorDrawing* drawing = CursorDrawing::Instance()) {
    drawing->ShowCursorAt(drawing->Cursor.LimitX / 2, drawing->Cursor.LimitY / 2);
  }
}

// Only a connection without an agent follows the server's pointer; an agent reports its own.
void TTermWindow::TSClientPointerPosition(int32_t x, int32_t y) {
  CursorDrawing* drawing = CursorDrawing::Instance();
  if (!StandardInputPath() || drawing == nullptr || !drawing->Attached()) return;
  drawing->MoveCursorTo(x, y);
}

}  // namespace vorlix
