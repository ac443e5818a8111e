#pragma once

#include <QLabel>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "client/ClientArguments.h"
#include "client/ConnectionState.h"
#include "client/MainThreadCall.h"
#include "client/SessionInput.h"
#include "client/TClientPipeThread.h"
#include "client/TInputThread.h"
#include "common/AudioOutcome.h"
#include "common/ChannelProtocol.h"
#include "common/ChannelReassembler.h"
#include "common/PipeProtocol.h"
#include "inputdev/TZephKbd.h"
#include "inputdev/TZephMou.h"
#include "platform/rdp/MsTscAx.h"
#include "platform/system/Event.h"
#include "platform/system/Mutex.h"
#include "platform/ui/TTimer.h"

namespace vorlix {

class TClientMsgForm;
class TMouseSelect;

// The client's window: borderless, exactly over its workplace's monitor, hosting the remote
// desktop control TSClient over the background picture Fon. Creating it runs FormCreate, which
// reads the command line, sets up the control and its channel, starts the command and input
// threads and tells the manager it is ready. It runs one connection at a time: a session starts
// on Ctrl+Alt+Del from the workplace's keyboard (or CMD_CONNECT), the three timers watch it, and
// the message window tells why it ended. It owns its command thread and stops it when it closes
// or goes. GUI thread, except where PipeCommandTarget says.
class TTermWindow : public QWidget, public PipeCommandTarget {
 public:
  // `args`: the command-line arguments after the program name.
  explicit TTermWindow(std::vector<std::string> args);
  ~TTermWindow() override;

  // FormCreate ended the application (a bad command line).
  bool Terminated() const { return terminated_; }

  void FormCreate();
  void FormShow();
  bool FormCloseQuery() const { return FCanClose; }
  void FormDestroy();
  void ReadSettings();
  // The workplace's server and the cookie it announces, told to the control.
  void ApplyRouting();
  // Where the next session's sound plays, told to the control and kept for the manager.
  void ChooseSessionAudio();
  void SendHandshake(uint32_t value);
  // The message window, created after this window; ShowMsg needs it.
  void SetMessageForm(TClientMsgForm* form) { ClientMsgForm = form; }
  // The selection screen of binding runs, created after this window.
  void SetMouseSelect(TMouseSelect* form) { MouseSelect = form; }

  // Connection lifecycle: results are 0 or E_FAIL.
  void ShowMsg(int32_t kind, const std::string& text, bool prompt);
  uint32_t RequestConnect();
  uint32_t RequestDisconnect();
  void ConnectionTimedOut();
  bool SetDevices(int32_t kbdId, int32_t mouId);
  uint32_t ArmCtrlAltDelWatch();
  bool AttachDisplayWindow();
  void DetachDisplayWindow();
  // Lets go in the session of what the workplace's keyboard and mouse hold down there.
  void ReleaseHeldInput();
  void ShowOwnCursor();
  void SwitchToAgent();

  // A binding run's keyboard step: the workplace's symbol goes into the first instruction and
  // the devices are let go so that the manager can read them; 0 ends the selection screen.
  void ApplyKeyboardSymbol(uint32_t value);

  // Session channel.
  void SendChannelMessage(uint16_t type, const void* payload, uint16_t length)
      EXCLUDES(FChannelLock);
  void HandleChannelMessage(std::string_view message);

  int8_t State() const override { return FState; }
  uint32_t Audio() const override { return FAudio; }
  void AppendSymbols(uint32_t packed) override;
  uint32_t RunOnMain(uint32_t command, uint32_t value) override;
  // A manager's command as the main thread runs it; its result.
  uint32_t RunCommand(uint32_t command, uint32_t value);
  void PipeEnded() override;

  // For tests and diagnostics.
  int32_t KbdId() const { return FKbdId; }
  int32_t MouId() const { return FMouId; }
  std::string Symbols() const;
  platform::TMsTscAx* Control() const { return TSClient.get(); }
  uint32_t AgentStatus() const { return FAgentStatus; }
  int32_t SessionId() const { return FSessionId; }
  // The connection's input goes to the server as standard input, no agent having spoken yet.
  bool StandardInputPath() const { return FSessionInput != nullptr && FSessionInput->Standard(); }
  bool WatchRunning() const { return CtrAltDelTimer.Enabled(); }
  int WatchMask() const { return CtrAltDelTimer.Tag; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplyArguments(const ClientArguments& parsed);
  // Ends the command thread: a command waiting for the main thread gets no answer.
  void StopPipeThread();
  void ConfigureControl();
  void WireControlEvents();
  void ShowControl(bool show);
  // The mouse step of a binding run: the selection screen with an image per offered mouse.
  void ShowMouseImages();
  // Lets the workplace's keyboard and mouse go, waiting for a read in progress.
  void CloseDevices() EXCLUDES(FDeviceLock);
  // The session's keyboard lamps (bit 0 Scroll, 1 Num, 2 Caps Lock) on the workplace's keyboard.
  void ShowLamps(uint16_t word) EXCLUDES(FDeviceLock);
  // Before the keyboard is let go: the next one to open it finds its lamps off.
  void LampsOff() REQUIRES(FDeviceLock);
  void SynchronizeNumLock();

  // Handlers of the control's events and of the timers.
  void TSClientConnecting();
  void TSClientConnected();
  void TSClientLoginComplete();
  void TSClientDisconnected(int32_t DisconnectReason);
  void TSClientFatalError(int32_t ErrorCode);
  void TSClientChannelReceivedData(const std::u16string& chanName, const std::string& bytes);
  void TSClientPointerPosition(int32_t x, int32_t y);
  void EndOnControlReport();
  // True for a report of an attempt the client has ended itself; the control lets go again.
  bool DropLateReport();
  void ConTimerTimer();
  void HeartBeatTimerTimer();
  void CtrAltDelTimerTimer();
  // One attempt to open the watched keyboard and start the watch; KbdOpenTimer tries again.
  uint32_t OpenWatchedKeyboard();
  void KbdOpenTimerTimer();
  // Reads the keyboard's queued units into the watch's key mask; true once it holds Ctrl+Alt+Del.
  bool WatchKeys() REQUIRES(FDeviceLock);

  // Components.
  QLabel Fon;
  std::unique_ptr<platform::TMsTscAx> TSClient;
  platform::TTimer ConTimer{500};
  platform::TTimer CtrAltDelTimer{200};
  platform::TTimer HeartBeatTimer{60000};
  // The watch's further attempts to open its keyboard; Tag: the attempts left.
  platform::TTimer KbdOpenTimer{200};

  TClientMsgForm* ClientMsgForm = nullptr;
  TMouseSelect* MouseSelect = nullptr;

  // Members.
  platform::IMsTscAdvancedSettings* FAdvancedSettings = nullptr;
  platform::IMsTscSecuredSettings* FSecuredSettings = nullptr;
  std::unique_ptr<TInputThread> FInputThread;
  MainThreadCall FMainCall{this};
  std::unique_ptr<TClientPipeThread> FPipeThread;
  // Every open, read, flush and close of FKbd and FMou, by the input thread and by this one.
  Mutex FDeviceLock;
  TZephKbd FKbd GUARDED_BY(FDeviceLock);
  TZephMou FMou GUARDED_BY(FDeviceLock);
  // The send buffer: the byte count right before the message makes it a length-prefixed string
  // the control sends as it is.
  Mutex FChannelLock;
  struct alignas(4) SendBuffer {
    uint32_t byteCount = 0;
    uint8_t message[kChannelHeaderSize + kMaxSendPayload] = {};
  } FSendBuffer GUARDED_BY(FChannelLock);
  std::u16string FChannelName;
  ChannelReassembler FReassembly{[this](std::string_view m) { HandleChannelMessage(m); }};
  bool FAlive = true;
  std::string FHostName;
  // The workplace's monitor, by which its own settings are stored.
  std::string FMonitorName;
  int32_t FConnectTimeout = 0;
  int32_t FLostTimeout = 0;
  // "StandardInput": 1 lets a connection work without an agent until one speaks.
  int32_t FStandardInput = 0;
  // The Num Lock lamp of the workplace's last session.
  bool FNumLock = false;
  std::unique_ptr<SessionInput> FSessionInput;
  std::atomic<int8_t> FState{DISCONNECTED};
  // An AudioOutcome; the command thread answers the manager with it.
  std::atomic<uint32_t> FAudio{kAudioNotConnected};
  uint32_t FAgentStatus = 0;
  // Read by the input thread.
  std::atomic<int32_t> FMouId{-1};
  std::atomic<int32_t> FKbdId{-1};
  std::atomic<bool> FCanClose{true};
  int FPipeIn = -1;
  int FPipeOut = -1;
  int32_t FSessionId = -1;
  bool FStandalone = false;
  std::unique_ptr<platform::Event> FMouEvent;
  std::unique_ptr<platform::Event> FKbdEvent;
  // FSymbols grows on the command thread.
  mutable Mutex symbolsLock_;
  std::string FSymbols GUARDED_BY(symbolsLock_);
  // The input thread's: a sequence word, then room for one device read.
  alignas(4) uint8_t FInputBuffer[4 + kMaxInputUnits * kInputUnitSize] = {};
  // The Ctrl+Alt+Del watch's, so that it never writes where the input thread reads.
  alignas(4) uint8_t FWatchBuffer[kMaxInputUnits * kInputUnitSize] GUARDED_BY(FDeviceLock) = {};

  std::vector<std::string> args_;
  bool terminated_ = false;
};

}  // namespace vorlix
