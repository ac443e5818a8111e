#include "platform/rdp/FreeRdpEngine.h"

#include <freerdp/addin.h>
#include <freerdp/channels/channels.h>
#include <freerdp/client/channels.h>
#include <freerdp/client/cmdline.h>
#include <freerdp/codec/color.h>
#include <freerdp/event.h>
#include <freerdp/freerdp.h>
#include <freerdp/gdi/gdi.h>
#include <freerdp/graphics.h>
#include <freerdp/input.h>
#include <freerdp/session.h>
#include <poll.h>
#include <sys/socket.h>
#include <winpr/synch.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/rdp/CertificateFingerprint.h"
#include "platform/rdp/FreeRdpReasons.h"
#include "platform/rdp/KeyboardLayouts.h"
#include "platform/rdp/KnownServers.h"
#include "platform/rdp/ServerAddress.h"
#include "platform/surface/Cursor.h"
#include "platform/surface/PutBatch.h"
#include "platform/surface/Surface.h"

namespace vorlix::platform {

namespace {

// Fatal errors of the control, in the original platform's codes.
constexpr int32_t kFatalOutOfMemory = 2;
constexpr int32_t kFatalWindowCreation = 3;

// The back surface's layout: 0x00RRGGBB words, rows the desktop's width apart.
constexpr UINT32 kImageFormat = PIXEL_FORMAT_BGRX32;

UINT32 ImageStride(const rdpSettings* settings) { return settings->DesktopWidth * 4; }

// The back surface owns FreeRDP's image and frees it with itself.
void KeepPixels(void*) {}

// A back surface of the desktop's size, FreeRDP's image in its pixels.
HDC NewBackSurface(const rdpSettings* settings, BYTE** pixels) {
  void* own = nullptr;
  const HDC surface = CreateSharedPixelSurface(static_cast<int>(settings->DesktopWidth),
                                               static_cast<int>(settings->DesktopHeight), &own);
  *pixels = static_cast<BYTE*>(own);
  return surface;
}

struct EngineContext {
  rdpContext base;
  FreeRdpEngine* engine;
};

struct EnginePointer {
  rdpPointer base;
  HCURSOR cursor;
};

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

struct Setting {
  size_t id;
  std::variant<bool, UINT32, std::string> value;
};

UINT32 DesktopSide(int requested) { return static_cast<UINT32>(std::clamp(requested, 200, 8192)); }

// The layout that KeyboardLayoutString names, else the console's own, else US.
UINT32 KeyboardLayoutFor(const RdpSettings& from) {
  uint32_t layout = KeyboardLayoutOfText(Narrow(from.keyboardLayoutString));
  if (layout == 0) layout = ConsoleKeyboardLayout();
  return layout != 0 ? layout : kUsKeyboardLayout;
}

// No credentials are given: the server's own log-on screen shows. That needs TLS without NLA;
// plain RDP security is off so that the server's certificate is always checked.
std::vector<Setting> SettingsFor(const RdpSettings& from, const ServerAddress& address) {
  const UINT32 layout = KeyboardLayoutFor(from);
  const KeyboardType keyboard = KeyboardTypeOf(layout);
  return {
      {FreeRDP_ServerHostname, address.host},
      {FreeRDP_ServerPort, UINT32{address.port}},
      {FreeRDP_DesktopWidth, DesktopSide(from.desktopWidth)},
      {FreeRDP_DesktopHeight, DesktopSide(from.desktopHeight)},
      {FreeRDP_ColorDepth, UINT32{32}},
      {FreeRDP_SoftwareGdi, true},
      {FreeRDP_SupportGraphicsPipeline, false},
      {FreeRDP_NlaSecurity, false},
      {FreeRDP_TlsSecurity, true},
      {FreeRDP_RdpSecurity, false},
      {FreeRDP_ExternalCertificateManagement, true},
      {FreeRDP_CompressionEnabled, from.compress != 0},
      {FreeRDP_BitmapCachePersistEnabled, from.bitmapPersistence != 0},
      {FreeRDP_DeviceRedirection, from.disableRdpdr == 0},
      {FreeRDP_Fullscreen, from.fullScreen != 0},
      // FreeRDP passes the server's pointer moves on only with the mouse "grabbed".
      {FreeRDP_GrabMouse, true},
      {FreeRDP_KeyboardLayout, layout},
      {FreeRDP_KeyboardType, UINT32{keyboard.type}},
      {FreeRDP_KeyboardSubType, UINT32{keyboard.subType}},
      {FreeRDP_KeyboardFunctionKey, UINT32{keyboard.functionKeys}},
      {FreeRDP_AudioPlayback, from.audioRedirectionMode == kAudioOnClient},
      {FreeRDP_RemoteConsoleAudio, from.audioRedirectionMode == kAudioOnServer},
  };
}

bool Set(rdpSettings* settings, size_t id, bool value) {
  return freerdp_settings_set_bool(settings, id, value ? TRUE : FALSE);
}

bool Set(rdpSettings* settings, size_t id, UINT32 value) {
  return freerdp_settings_set_uint32(settings, id, value);
}

bool Set(rdpSettings* settings, size_t id, const std::string& value) {
  return freerdp_settings_set_string(settings, id, value.c_str());
}

// The connection request's own length field is a byte wide.
constexpr size_t kMaxLoadBalanceInfo = 200;

// FreeRDP sends it as it is, with the line end it lacks. Its settings own the copy (and free it);
// this FreeRDP has no setter for it.
bool SetLoadBalanceInfo(rdpSettings* settings, const std::u16string& info) {
  if (info.empty() || info.size() > kMaxLoadBalanceInfo) return true;
  const std::string bytes = Narrow(info);
  auto* copy = static_cast<BYTE*>(std::malloc(bytes.size()));
  if (copy == nullptr) return false;
  std::memcpy(copy, bytes.data(), bytes.size());
  std::free(settings->LoadBalanceInfo);
  settings->LoadBalanceInfo = copy;
  settings->LoadBalanceInfoLength = static_cast<UINT32>(bytes.size());
  return true;
}

// The FreeRDP error that ends the connection before it is tried; FREERDP_ERROR_SUCCESS when
// every setting took.
uint32_t ApplySettings(rdpSettings* settings, const RdpSettings& from) {
  const std::optional<ServerAddress> address = ParseServerAddress(Narrow(from.server));
  if (!address) return FREERDP_ERROR_DNS_NAME_NOT_FOUND;
  for (const Setting& setting : SettingsFor(from, *address)) {
    const bool taken = std::visit(
        [&](const auto& value) { return Set(settings, setting.id, value); }, setting.value);
    // FreeRDP refuses one of these only when it has no memory to copy the value.
    if (!taken) return FREERDP_ERROR_OUT_OF_MEMORY;
  }
  return SetLoadBalanceInfo(settings, from.loadBalanceInfo) ? FREERDP_ERROR_SUCCESS
                                                            : FREERDP_ERROR_OUT_OF_MEMORY;
}

bool AddChannels(rdpSettings* settings, const std::vector<std::u16string>& names) {
  for (const std::u16string& name : names) {
    const UINT32 count = freerdp_settings_get_uint32(settings, FreeRDP_ChannelCount);
    if (count >= freerdp_settings_get_uint32(settings, FreeRDP_ChannelDefArraySize)) return false;
    CHANNEL_DEF& def = settings->ChannelDefArray[count];
    def = CHANNEL_DEF{};
    std::strncpy(def.name, Narrow(name).c_str(), sizeof def.name - 1);
    def.options = CHANNEL_OPTION_INITIALIZED | CHANNEL_OPTION_ENCRYPT_RDP;
    if (!freerdp_settings_set_uint32(settings, FreeRDP_ChannelCount, count + 1)) return false;
  }
  return true;
}

// The session's sound on FreeRDP's pulse backend, offered both as the static and as the dynamic
// channel with the same arguments, as servers take either. The add-ins that sound needs (rdpdr,
// drdynvc) come along; without sound none is loaded.
bool LoadAudioAddins(rdpContext* context, const std::u16string& sink) {
  static std::once_flag builtIn;
  std::call_once(builtIn, [] {
    freerdp_register_addin_provider(freerdp_channels_load_static_addin_entry, 0);
  });
  std::string device = "dev:" + Narrow(sink);
  char name[] = "rdpsnd";
  char backend[] = "sys:pulse";
  char* arguments[] = {name, backend, device.data()};
  const size_t count = sink.empty() ? 2 : 3;
  return freerdp_client_add_static_channel(context->settings, count, arguments) &&
         freerdp_client_add_dynamic_channel(context->settings, count, arguments) &&
         freerdp_client_load_addins(context->channels, context->settings);
}

static_assert(kRdpKeyExtended == KBD_FLAGS_EXTENDED && kRdpKeyRelease == KBD_FLAGS_RELEASE);
static_assert(kRdpPointerMove == PTR_FLAGS_MOVE && kRdpPointerDown == PTR_FLAGS_DOWN &&
              kRdpPointerWheel == PTR_FLAGS_WHEEL &&
              kRdpPointerWheelNegative == PTR_FLAGS_WHEEL_NEGATIVE &&
              kRdpPointerWheelRotation == WheelRotationMask);
static_assert(kRdpPointerButton1 == PTR_FLAGS_BUTTON1 && kRdpPointerButton2 == PTR_FLAGS_BUTTON2 &&
              kRdpPointerButton3 == PTR_FLAGS_BUTTON3);
static_assert(kRdpPointerXDown == PTR_XFLAGS_DOWN && kRdpPointerXButton1 == PTR_XFLAGS_BUTTON1 &&
              kRdpPointerXButton2 == PTR_XFLAGS_BUTTON2);
static_assert(kRdpSyncScrollLock == KBD_SYNC_SCROLL_LOCK && kRdpSyncNumLock == KBD_SYNC_NUM_LOCK &&
              kRdpSyncCapsLock == KBD_SYNC_CAPS_LOCK);

bool SendInputEvent(rdpInput* input, const RdpInputEvent& event) {
  switch (event.kind) {
    case RdpInputEvent::Kind::Key:
      return freerdp_input_send_keyboard_event(input, event.flags, event.code);
    case RdpInputEvent::Kind::Pause:
      return freerdp_input_send_keyboard_pause_event(input);
    case RdpInputEvent::Kind::Mouse:
      return freerdp_input_send_mouse_event(input, event.flags, event.x, event.y);
    case RdpInputEvent::Kind::ExtendedMouse:
      return freerdp_input_send_extended_mouse_event(input, event.flags, event.x, event.y);
    case RdpInputEvent::Kind::Synchronize:
      return freerdp_input_send_synchronize_event(input, event.flags);
  }
  return false;
}

// How long a write waits before the socket is looked at again when it had no room.
constexpr DWORD kSocketRetryMs = 10;

// The connection's socket: the first of the connection's event handles is its transport's, whose
// descriptor it is; -1 when that is not a stream socket.
int TransportSocket(freerdp* instance) {
  HANDLE handles[MAXIMUM_WAIT_OBJECTS];
  if (freerdp_get_event_handles(instance->context, handles, MAXIMUM_WAIT_OBJECTS) == 0) return -1;
  const int socket = GetEventFileDescriptor(handles[0]);
  int type = 0;
  socklen_t length = sizeof type;
  if (socket < 0 || getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &length) != 0 ||
      type != SOCK_STREAM) {
    return -1;
  }
  return socket;
}

bool Writable(int socket) {
  pollfd ready{socket, POLLOUT, 0};
  return ::poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0;
}

uint32_t ErrorInfoOf(freerdp* instance) {
  const uint32_t info = freerdp_error_info(instance);
  return info == ERRINFO_NONE ? 0 : info;
}

}  // namespace

class FreeRdpEngine::Callbacks {
 public:
  static void Register(freerdp* instance) {
    instance->PreConnect = PreConnect;
    instance->PostConnect = PostConnect;
    instance->VerifyX509Certificate = VerifyCertificate;
    instance->ReceiveChannelData = ReceiveChannelData;
    // FreeRDP 2 raises the event without listing its type, so that nobody would hear it.
    wEventType stateChange[] = {DEFINE_EVENT_ENTRY(ConnectionStateChange)};
    PubSub_AddEventTypes(instance->context->pubSub, stateChange, 1);
    PubSub_SubscribeConnectionStateChange(instance->context->pubSub, ConnectionStateChanged);
    rdpUpdate* update = instance->context->update;
    update->BeginPaint = BeginPaint;
    update->EndPaint = EndPaint;
    update->DesktopResize = DesktopResize;
    update->SaveSessionInfo = SaveSessionInfo;
    update->SetKeyboardIndicators = KeyboardIndicators;
    rdpPointer pointer{};
    pointer.size = sizeof(EnginePointer);
    pointer.New = PointerNew;
    pointer.Free = PointerFree;
    pointer.Set = PointerSet;
    pointer.SetNull = PointerSetNull;
    pointer.SetDefault = PointerSetDefault;
    pointer.SetPosition = PointerSetPosition;
    graphics_register_pointer(instance->context->graphics, &pointer);
  }

 private:
  static FreeRdpEngine& EngineOf(rdpContext* context) {
    return *reinterpret_cast<EngineContext*>(context)->engine;
  }

  // The session's updates count only once PostConnect has given it its image; before that they
  // are let pass as if no one had registered for them.
  static bool SessionUp(const rdpContext* context) { return context->gdi != nullptr; }

  static BOOL PreConnect(freerdp* instance) {
    return EngineOf(instance->context).OnPreConnect(instance);
  }

  static void ConnectionStateChanged(void* context, ConnectionStateChangeEventArgs* change) {
    auto* own = static_cast<rdpContext*>(context);
    if (change->state == CONNECTION_STATE_NEGO) EngineOf(own).OnLeg(own->settings);
  }

  static BOOL PostConnect(freerdp* instance) {
    return EngineOf(instance->context).OnPostConnect(instance);
  }

  static int VerifyCertificate(freerdp* instance, const BYTE* pem, size_t length, const char* host,
                               UINT16 port, DWORD) {
    return EngineOf(instance->context)
        .OnCertificate(reinterpret_cast<const char*>(pem), length, host, port);
  }

  // Channel data arrives in the pieces the server sent; each piece is one delivery. The
  // add-ins' channels (sound) get theirs from FreeRDP.
  static BOOL ReceiveChannelData(freerdp* instance, UINT16 channelId, const BYTE* data, size_t size,
                                 UINT32 flags, size_t total) {
    if (EngineOf(instance->context).OnChannelData(channelId, data, size)) return TRUE;
    return freerdp_channels_data(instance, channelId, data, size, flags, total);
  }

  static BOOL SaveSessionInfo(rdpContext* context, UINT32 type, void*) {
    if (SessionUp(context) && (type == INFO_TYPE_LOGON || type == INFO_TYPE_LOGON_LONG ||
                               type == INFO_TYPE_LOGON_PLAIN_NOTIFY)) {
      EngineOf(context).OnLogon();
    }
    return TRUE;
  }

  static BOOL BeginPaint(rdpContext* context) {
    if (!SessionUp(context)) return TRUE;
    if (context->gdi->primary == nullptr) return FALSE;
    HGDI_WND window = context->gdi->primary->hdc->hwnd;
    window->invalid->null = TRUE;
    window->ninvalid = 0;
    return TRUE;
  }

  static BOOL EndPaint(rdpContext* context) {
    if (SessionUp(context)) EngineOf(context).OnEndPaint(context);
    return TRUE;
  }

  static BOOL DesktopResize(rdpContext* context) {
    return !SessionUp(context) || EngineOf(context).OnResize(context);
  }

  static BOOL PointerNew(rdpContext* context, rdpPointer* pointer) {
    std::vector<uint32_t> argb(static_cast<size_t>(pointer->width) * pointer->height);
    if (argb.empty() || !SessionUp(context)) return TRUE;
    if (!freerdp_image_copy_from_pointer_data(
            reinterpret_cast<BYTE*>(argb.data()), PIXEL_FORMAT_BGRA32, pointer->width * 4, 0, 0,
            pointer->width, pointer->height, pointer->xorMaskData, pointer->lengthXorMask,
            pointer->andMaskData, pointer->lengthAndMask, pointer->xorBpp,
            &context->gdi->palette)) {
      return FALSE;
    }
    reinterpret_cast<EnginePointer*>(pointer)->cursor = CreateArgbCursor(
        static_cast<int>(pointer->width), static_cast<int>(pointer->height),
        static_cast<int>(pointer->xPos), static_cast<int>(pointer->yPos), argb.data());
    return TRUE;
  }

  static void PointerFree(rdpContext*, rdpPointer* pointer) {
    auto* shape = reinterpret_cast<EnginePointer*>(pointer);
    if (shape->cursor != nullptr) DestroyCursor(shape->cursor);
    shape->cursor = nullptr;
  }

  static BOOL PointerSet(rdpContext*, const rdpPointer* pointer) {
    SetCursor(reinterpret_cast<const EnginePointer*>(pointer)->cursor);
    return TRUE;
  }

  static BOOL PointerSetNull(rdpContext*) {
    SetCursor(nullptr);
    return TRUE;
  }

  static BOOL PointerSetDefault(rdpContext*) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return TRUE;
  }

  // The flags are the protocol's: bit 0 Scroll, 1 Num, 2 Caps, 3 Kana Lock.
  static BOOL KeyboardIndicators(rdpContext* context, UINT16 flags) {
    EngineOf(context).Report(rdp_event::KeyboardIndicators{flags});
    return TRUE;
  }

  static BOOL PointerSetPosition(rdpContext* context, UINT32 x, UINT32 y) {
    if (SessionUp(context)) {
      EngineOf(context).Report(
          rdp_event::PointerPosition{static_cast<int32_t>(x), static_cast<int32_t>(y)});
    }
    return TRUE;
  }
};

FreeRdpEngine::FreeRdpEngine(RdpEventSink sink)
    : sink_(std::move(sink)),
      stopEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      sendEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

FreeRdpEngine::~FreeRdpEngine() {
  Disconnect();
  if (thread_.joinable()) thread_.join();
  CloseHandle(stopEvent_);
  CloseHandle(sendEvent_);
}

bool FreeRdpEngine::Connect(const RdpSettings& settings) {
  MutexLock lock(runLock_);
  if (running_ && !stopRequested_) return false;
  if (running_) {
    next_ = settings;
    return true;
  }
  lock.Unlock();
  // The thread has ended its last connection and is on its way out.
  if (thread_.joinable()) thread_.join();
  const MutexLock start(runLock_);
  running_ = true;
  stopRequested_ = false;
  ResetEvent(stopEvent_);
  thread_ = std::thread(&FreeRdpEngine::Run, this, settings);
  return true;
}

void FreeRdpEngine::Disconnect() {
  std::optional<RdpSettings> cancelled;
  {
    const MutexLock lock(runLock_);
    cancelled.swap(next_);
    if (!running_) return;
    stopRequested_ = true;
    SetEvent(stopEvent_);
  }
  // A connection that was to start next ends without having begun, as a local disconnection.
  if (cancelled) {
    Report(cancelled->connection,
           rdp_event::Disconnected{DisconnectReasonOf({.localRequest = true})});
  }
  // A connection still being made is cut short.
  const MutexLock lock(abortLock_);
  if (abortable_ != nullptr) freerdp_abort_connect(abortable_);
}

bool FreeRdpEngine::Send(std::u16string_view channel, std::string_view data) {
  const MutexLock lock(sendLock_);
  if (connection_ == nullptr) return false;
  const auto entry = std::find_if(channelIds_.begin(), channelIds_.end(),
                                  [&](const auto& known) { return known.first == channel; });
  if (entry == channelIds_.end()) return false;
  const bool wasEmpty = queue_.Empty();
  if (!queue_.PushChannel(entry->second, data)) return false;
  if (wasEmpty) SetEvent(sendEvent_);
  return true;
}

bool FreeRdpEngine::SendInput(const RdpInputEvent* events, uint32_t count) {
  const MutexLock lock(sendLock_);
  if (connection_ == nullptr) return false;
  const bool wasEmpty = queue_.Empty();
  if (!queue_.PushInput(events, count)) return false;
  if (wasEmpty) SetEvent(sendEvent_);
  return true;
}

bool FreeRdpEngine::SendQueued(freerdp* instance, int socket) {
  for (;;) {
    if (socket >= 0 && !Writable(socket)) return false;
    {
      const MutexLock lock(sendLock_);
      if (!queue_.Pop(outgoing_)) {
        ResetEvent(sendEvent_);
        return true;
      }
    }
    // Results are not looked at: a connection that broke is seen by the pump.
    if (outgoing_.kind == SendQueue::Item::Kind::Channel) {
      instance->SendChannelData(instance, outgoing_.channelId, outgoing_.bytes, outgoing_.size);
      continue;
    }
    const auto* events = reinterpret_cast<const RdpInputEvent*>(outgoing_.bytes);
    const uint32_t count = outgoing_.size / sizeof(RdpInputEvent);
    for (uint32_t i = 0; i < count; ++i) {
      if (!SendInputEvent(instance->context->input, events[i])) break;
    }
  }
}

void FreeRdpEngine::Run(RdpSettings settings) {
  for (;;) {
    RunOne(std::move(settings));
    const MutexLock lock(runLock_);
    if (!next_) {
      running_ = false;
      return;
    }
    settings = std::move(*next_);
    next_.reset();
    stopRequested_ = false;
    ResetEvent(stopEvent_);
  }
}

void FreeRdpEngine::RunOne(RdpSettings settings) {
  settings_ = std::move(settings);
  certificateRefused_ = false;
  redirectionLoop_ = false;
  legs_ = 0;
  loggedOn_ = false;
  fatalReported_ = false;
  Report(rdp_event::Connecting{});
  freerdp* instance = NewInstance();
  if (instance == nullptr) {
    MarkEnded();
    Report(rdp_event::FatalError{kFatalOutOfMemory});
    return;
  }
  const ConnectionEnd end = RunConnection(instance);
  Teardown(instance);
  MarkEnded();
  if (!fatalReported_) Report(rdp_event::Disconnected{DisconnectReasonOf(end)});
}

// The host may connect again as soon as it learns of the end.
void FreeRdpEngine::MarkEnded() {
  const MutexLock lock(runLock_);
  stopRequested_ = true;
}

freerdp* FreeRdpEngine::NewInstance() {
  freerdp* instance = freerdp_new();
  if (instance == nullptr) return nullptr;
  instance->ContextSize = sizeof(EngineContext);
  if (!freerdp_context_new(instance)) {
    freerdp_free(instance);
    return nullptr;
  }
  reinterpret_cast<EngineContext*>(instance->context)->engine = this;
  Callbacks::Register(instance);
  const MutexLock lock(abortLock_);
  abortable_ = instance;
  return instance;
}

ConnectionEnd FreeRdpEngine::RunConnection(freerdp* instance) {
  ConnectionEnd end;
  const uint32_t settingsError = ApplySettings(instance->settings, settings_);
  if (settingsError == FREERDP_ERROR_SUCCESS && !stopRequested_) {
    end.connected = freerdp_connect(instance);
    if (end.connected) {
      Report(rdp_event::Connected{});
      end.serverEnded = Pump(instance);
    }
  }
  end.localRequest = stopRequested_;
  end.certificateRefused = certificateRefused_;
  end.redirectionLoop = redirectionLoop_;
  end.errorInfo = ErrorInfoOf(instance);
  end.lastError = settingsError == FREERDP_ERROR_SUCCESS ? freerdp_get_last_error(instance->context)
                                                         : settingsError;
  return end;
}

// This thread also reads the server: it writes only while the socket has room, so that a server
// that stops reading for a while cannot stop it. What was queued before a Disconnect still goes
// out as far as the socket takes it: the session's held keys are let go.
bool FreeRdpEngine::Pump(freerdp* instance) {
  const int socket = TransportSocket(instance);
  bool sent = true;
  HANDLE handles[MAXIMUM_WAIT_OBJECTS];
  handles[0] = stopEvent_;
  while (!stopRequested_) {
    // With the socket full the queue's event would end every wait at once: it is left out, and
    // the socket looked at again shortly.
    DWORD count = 1;
    if (sent) handles[count++] = sendEvent_;
    const DWORD own = count;
    count +=
        freerdp_get_event_handles(instance->context, handles + own, MAXIMUM_WAIT_OBJECTS - own);
    if (count == own) return false;
    if (WaitForMultipleObjects(count, handles, FALSE, sent ? INFINITE : kSocketRetryMs) ==
        WAIT_FAILED) {
      return false;
    }
    sent = SendQueued(instance, socket);
    if (stopRequested_) return false;
    // A picture comes in many blocks: they go to the X server together, once this pass has
    // read what there is.
    const PutBatch batch;
    if (!freerdp_check_event_handles(instance->context)) break;
    if (freerdp_shall_disconnect(instance)) return true;
  }
  SendQueued(instance, socket);
  return freerdp_shall_disconnect(instance);
}

void FreeRdpEngine::Teardown(freerdp* instance) {
  {
    const MutexLock lock(abortLock_);
    abortable_ = nullptr;
  }
  {
    const MutexLock lock(sendLock_);
    connection_ = nullptr;
    channelIds_.clear();
    queue_.Clear();
  }
  freerdp_disconnect(instance);
  // FreeRDP's image lives in the back surface: its GDI goes first.
  if (instance->context->gdi != nullptr) gdi_free(instance);
  {
    const MutexLock lock(surfaceLock_);
    if (backSurface_ != nullptr) DeleteDC(backSurface_);
    if (windowSurface_ != nullptr) ReleaseDC(WindowFromDC(windowSurface_), windowSurface_);
    backSurface_ = nullptr;
    windowSurface_ = nullptr;
  }
  freerdp_context_free(instance);
  freerdp_free(instance);
}

// FreeRDP clears its abort at the start of a connect; a Disconnect that came before that still
// ends the connect here.
bool FreeRdpEngine::OnPreConnect(freerdp* instance) {
  if (stopRequested_ || !AddChannels(instance->settings, settings_.channels)) return false;
  return settings_.audioRedirectionMode != kAudioOnClient ||
         LoadAudioAddins(instance->context, settings_.audioOutputDevice);
}

bool FreeRdpEngine::OnPostConnect(freerdp* instance) {
  rdpContext* context = instance->context;
  {
    const MutexLock lock(surfaceLock_);
    BYTE* pixels = nullptr;
    backSurface_ = NewBackSurface(context->settings, &pixels);
    if (backSurface_ == nullptr ||
        !gdi_init_ex(instance, kImageFormat, ImageStride(context->settings), pixels, KeepPixels)) {
      fatalReported_ = true;
      Report(rdp_event::FatalError{kFatalWindowCreation});
      return false;
    }
  }
  {
    const MutexLock lock(sendLock_);
    connection_ = instance;
    for (const std::u16string& name : settings_.channels) {
      channelIds_.emplace_back(name,
                               freerdp_channels_get_id_by_name(instance, Narrow(name).c_str()));
    }
  }
  const MutexLock lock(surfaceLock_);
  windowSurface_ = GetDC(settings_.displayWindow);
  return true;
}

// A redirected connection's target shows its certificate here with the target's host name, so
// each host is pinned on its own.
bool FreeRdpEngine::OnCertificate(const char* pem, size_t length, const char* host, uint16_t port) {
  if (legs_ > kMostLegs) {
    redirectionLoop_ = true;
    return false;
  }
  const std::string fingerprint = CertificateFingerprint(std::string_view(pem, length));
  if (fingerprint.empty() || host == nullptr) return false;
  const CertificateCheck check =
      CheckServerCertificate(std::string(host) + ":" + std::to_string(port), fingerprint);
  certificateRefused_ = check == CertificateCheck::Changed;
  return !certificateRefused_;
}

// Each leg of a connection starts with its negotiation; FreeRDP follows a server's redirection
// by itself, as often as it is told to. It would also take a certificate it has accepted once
// without asking again: forgetting it brings every leg's certificate to OnCertificate, which
// pins each host and ends a loop.
void FreeRdpEngine::OnLeg(rdpSettings* settings) {
  ++legs_;
  for (char** accepted : {&settings->AcceptedCert, &settings->RedirectionAcceptedCert}) {
    std::free(*accepted);
    *accepted = nullptr;
  }
  settings->AcceptedCertLength = 0;
  settings->RedirectionAcceptedCertLength = 0;
}

bool FreeRdpEngine::OnChannelData(uint16_t channelId, const uint8_t* data, size_t size) {
  std::u16string name;
  {
    const MutexLock lock(sendLock_);
    for (const auto& [known, id] : channelIds_) {
      if (id == channelId) name = known;
    }
  }
  if (name.empty()) return false;
  Report(rdp_event::ChannelData{std::move(name),
                                std::string(reinterpret_cast<const char*>(data), size)});
  return true;
}

void FreeRdpEngine::OnLogon() {
  if (loggedOn_) return;
  loggedOn_ = true;
  Report(rdp_event::LoginComplete{});
}

void FreeRdpEngine::OnEndPaint(rdpContext* context) {
  if (context->gdi->primary == nullptr) return;
  HGDI_WND window = context->gdi->primary->hdc->hwnd;
  if (!window->invalid->null) {
    const MutexLock lock(surfaceLock_);
    PaintLocked(window->invalid->x, window->invalid->y, window->invalid->w, window->invalid->h);
  }
  window->invalid->null = TRUE;
  window->ninvalid = 0;
}

bool FreeRdpEngine::OnResize(rdpContext* context) {
  const rdpSettings* settings = context->settings;
  const MutexLock lock(surfaceLock_);
  BYTE* pixels = nullptr;
  const HDC next = NewBackSurface(settings, &pixels);
  if (next == nullptr) return false;
  const bool resized = gdi_resize_ex(context->gdi, settings->DesktopWidth, settings->DesktopHeight,
                                     ImageStride(settings), kImageFormat, pixels, KeepPixels);
  // FreeRDP let go of the old image either way; a copy from it that the client still holds now
  // fails instead of reading freed pixels.
  DeleteDC(backSurface_);
  backSurface_ = next;
  if (!resized) return false;
  Report(rdp_event::DesktopSizeChange{static_cast<int32_t>(settings->DesktopWidth),
                                      static_cast<int32_t>(settings->DesktopHeight)});
  return true;
}

void FreeRdpEngine::Repaint(int x, int y, int width, int height) {
  const MutexLock lock(surfaceLock_);
  PaintLocked(x, y, width, height);
}

void FreeRdpEngine::PaintLocked(int x, int y, int width, int height) {
  if (windowSurface_ != nullptr && backSurface_ != nullptr) {
    BitBlt(windowSurface_, x, y, width, height, backSurface_, x, y, SRCCOPY);
  }
}

}  // namespace vorlix::platform
