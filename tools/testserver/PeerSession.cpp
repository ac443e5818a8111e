#include "tools/testserver/PeerSession.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include <freerdp/channels/wtsvc.h>
#include <freerdp/error.h>
#include <freerdp/session.h>
#include <winpr/synch.h>

#include "common/ChannelProtocol.h"
#include "tools/testserver/ArrowPointer.h"
#include "tools/testserver/CookiePeek.h"
#include "tools/testserver/PointerShapes.h"
#include "tools/testserver/PointerUpdates.h"

namespace vorlix::testserver {

namespace {

constexpr uint32_t kMaxDesktopSide = 8192;
constexpr UINT16 kNumLockScanCode = 0x45;
// After the disconnect PDUs, how long the client may take to hang up itself.
constexpr Milliseconds kHangUpWait{2000};
constexpr const char* kSoundChannelName = "rdpsnd";

}  // namespace

PeerSession::PeerSession(freerdp_peer* client, const PeerEnvironment& environment, unsigned number)
    : client_(client), environment_(environment), number_(number) {
  // FreeRDP keeps the request's cookie to itself, so it is read before FreeRDP reads anything.
  Announce(PeekConnectionCookie(client_->sockfd).Describe());
  std::fprintf(stderr, "connection %u: from %s\n", number_, client_->hostname);
}

PeerSession::~PeerSession() {
  agent_.reset();
  // Its channel goes before the channel manager and the connection it reaches through.
  tone_.reset();
  if (client_->context) {
    client_->Disconnect(client_);
    if (vcm_) WTSCloseServer(vcm_);
    freerdp_peer_context_free(client_);
  }
  freerdp_peer_free(client_);
  std::fprintf(stderr, "connection %u: ended\n", number_);
}

void PeerSession::Run() {
  if (!Setup()) {
    std::fprintf(stderr, "connection %u: cannot set up the session\n", number_);
    return;
  }
  while (Pump()) {
  }
}

PeerSession& PeerSession::Of(freerdp_peer* client) {
  return *static_cast<PeerSession*>(client->ContextExtra);
}

bool PeerSession::Setup() {
  client_->ContextExtra = this;
  if (!freerdp_peer_context_new(client_)) return false;
  rdpSettings* settings = client_->settings;
  // TLS only, so that a client always sees the certificate and checks it. Certificate and key
  // share one PEM text; each reader picks its own block.
  if (!freerdp_settings_set_string(settings, FreeRDP_CertificateContent,
                                   environment_.certificate.c_str()) ||
      !freerdp_settings_set_string(settings, FreeRDP_PrivateKeyContent,
                                   environment_.certificate.c_str()) ||
      !freerdp_settings_set_bool(settings, FreeRDP_TlsSecurity, TRUE) ||
      !freerdp_settings_set_bool(settings, FreeRDP_NlaSecurity, FALSE) ||
      !freerdp_settings_set_bool(settings, FreeRDP_RdpSecurity, FALSE) ||
      !freerdp_settings_set_uint32(settings, FreeRDP_ColorDepth, 32)) {
    return false;
  }
  if (!environment_.options.redirectTo.empty()) {
    grantLicense_ = client_->LicenseCallback;
    client_->LicenseCallback = [](freerdp_peer* client, wStream* s) {
      return Of(client).OnLicensing(s);
    };
  }
  client_->PostConnect = [](freerdp_peer* client) { return Of(client).OnPostConnect(); };
  rdpInput* input = client_->input;
  input->KeyboardEvent = [](rdpInput* in, UINT16 flags, UINT16 code) {
    PeerSession& session = Of(in->context->peer);
    session.RecordInput("key", flags, code, 0);
    if (code == kNumLockScanCode && (flags & KBD_FLAGS_RELEASE) == 0) {
      return session.ShowToggles(session.toggles_ ^ KBD_SYNC_NUM_LOCK);
    }
    return TRUE;
  };
  input->SynchronizeEvent = [](rdpInput* in, UINT32 flags) {
    PeerSession& session = Of(in->context->peer);
    session.RecordInput("sync", static_cast<uint16_t>(flags), 0, 0);
    return session.ShowToggles(static_cast<uint16_t>(flags));
  };
  input->MouseEvent = [](rdpInput* in, UINT16 flags, UINT16 x, UINT16 y) {
    Of(in->context->peer).RecordInput("mouse", flags, x, y);
    return TRUE;
  };
  input->ExtendedMouseEvent = [](rdpInput* in, UINT16 flags, UINT16 x, UINT16 y) {
    Of(in->context->peer).RecordInput("xmouse", flags, x, y);
    return TRUE;
  };
  client_->Activate = [](freerdp_peer* client) { return Of(client).OnActivate(); };
  vcm_ = WTSOpenServerA(reinterpret_cast<LPSTR>(client_->context));
  if (vcm_ == INVALID_HANDLE_VALUE) vcm_ = nullptr;
  return vcm_ && client_->Initialize(client_);
}

// The client's info is in once licensing begins. A redirected client is licensed as any other,
// then gets the redirection where the capabilities exchange would begin; its connection stays in
// licensing until the client leaves for the target.
LicenseCallbackResult PeerSession::OnLicensing(wStream* s) {
  if (redirected_) return LICENSE_CB_IN_PROGRESS;
  const LicenseCallbackResult licensed = grantLicense_(client_, s);
  if (licensed != LICENSE_CB_COMPLETED) return licensed;
  if (!Redirect()) return LICENSE_CB_ABORT;
  redirected_ = true;
  return LICENSE_CB_IN_PROGRESS;
}

// The target's address and the routing token when there is one; nothing else.
bool PeerSession::Redirect() {
  const ServerOptions& options = environment_.options;
  const char* token = options.routingToken.empty() ? nullptr : options.routingToken.c_str();
  if (!client_->SendServerRedirection(client_, 0, options.redirectTo.c_str(), token, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr)) {
    return false;
  }
  std::string line = "redirected to " + options.redirectTo;
  if (token) line += ", routing token " + options.routingToken;
  Announce(line);
  return true;
}

BOOL PeerSession::OnPostConnect() {
  // Without the channel the session still paints and logs on, only nobody talks.
  std::string name = kChannelName;
  HANDLE channel = WTSVirtualChannelManagerIsChannelJoined(vcm_, name.c_str())
                       ? WTSVirtualChannelOpen(vcm_, WTS_CURRENT_SESSION, name.data())
                       : nullptr;
  if (channel) agent_.emplace(channel, environment_.options.agent, environment_.record);
  return TRUE;
}

BOOL PeerSession::OnActivate() {
  const rdpSettings* settings = client_->settings;
  const uint32_t width = std::clamp<uint32_t>(settings->DesktopWidth, 1, kMaxDesktopSide);
  const uint32_t height = std::clamp<uint32_t>(settings->DesktopHeight, 1, kMaxDesktopSide);
  const ServerOptions& options = environment_.options;
  picture_.emplace(width, height, options.picture);
  if (!picture_->PaintAll(client_->context) || !SendArrowPointer(client_->context)) return FALSE;
  const Clock::time_point now = Clock::now();
  paint_.Every(now, std::chrono::microseconds(1'000'000 / options.fps));
  // A reactivation repaints; the session itself goes on.
  if (activated_) return TRUE;
  activated_ = true;
  logon_.Once(now + options.logonDelay);
  if (options.disconnectAfter) disconnect_.Once(now + *options.disconnectAfter);
  StartTone(now);
  std::fprintf(stderr, "connection %u: desktop %ux%u, channel %s %s\n", number_, width, height,
               kChannelName, agent_ ? "open" : "not declared");
  // On standard output, for tests that check what the client announced.
  std::printf("connection %u: keyboard layout 0x%08X, type %u\n", number_, settings->KeyboardLayout,
              settings->KeyboardType);
  std::fflush(stdout);
  return TRUE;
}

bool PeerSession::Pump() {
  HANDLE handles[MAXIMUM_WAIT_OBJECTS];
  DWORD count = 0;
  // A stalled session waits for its timers alone, or the unread socket would wake it at once.
  if (!ReadsStalled()) {
    count = client_->GetEventHandles(client_, handles, MAXIMUM_WAIT_OBJECTS - 2);
    if (count == 0) return false;
  }
  handles[count++] = WTSVirtualChannelManagerGetEventHandle(vcm_);
  handles[count++] = environment_.stopEvent;
  if (WaitForMultipleObjects(count, handles, FALSE, WaitTimeout(Clock::now())) == WAIT_FAILED) {
    return false;
  }
  if (WaitForSingleObject(environment_.stopEvent, 0) == WAIT_OBJECT_0) {
    if (activated_ && !closing_) client_->Close(client_);
    return false;
  }
  // The channel manager runs while stalled too: it only sends what the channels queued.
  if ((!ReadsStalled() && !Receive()) || !WTSVirtualChannelManagerCheckFileDescriptor(vcm_)) {
    return false;
  }
  return RunDueWork(Clock::now());
}

DWORD PeerSession::WaitTimeout(Clock::time_point now) const {
  std::optional<Clock::time_point> next = agent_ ? agent_->NextDue() : std::nullopt;
  if (tone_) next = Earlier(next, tone_->NextDue());
  for (const Timer* timer : {&paint_, &logon_, &disconnect_, &pointerShapes_, &stall_}) {
    next = Earlier(next, timer->Next());
  }
  if (!next) return INFINITE;
  if (*next <= now) return 0;
  return static_cast<DWORD>(std::chrono::ceil<Milliseconds>(*next - now).count());
}

// What the client sent before it hung up is still the session's: the agent reads it either way.
bool PeerSession::Receive() {
  const bool open = client_->CheckFileDescriptor(client_);
  if (agent_) agent_->Receive();
  return open;
}

bool PeerSession::RunDueWork(Clock::time_point now) {
  if (disconnect_.Due(now)) return !closing_ && Leave(now);
  if (closing_) return true;
  if (paint_.Due(now) && !picture_->Step(client_->context)) return false;
  if (logon_.Due(now) && !LogOn(now)) return false;
  if (stall_.Due(now)) std::fprintf(stderr, "connection %u: reads resumed\n", number_);
  if (pointerShapes_.Due(now) && !SendNextPointerShape()) return false;
  if (agent_) agent_->Tick(now);
  if (tone_) tone_->Tick(now);
  return true;
}

bool PeerSession::LogOn(Clock::time_point now) {
  if (!SendLogon() || !SendPointerPosition()) return false;
  if (agent_) agent_->Start(now);
  StartPointerShapes(now);
  StallReads(now);
  return true;
}

bool PeerSession::SendLogon() {
  std::string user = "user";
  std::string domain = "TESTSERVER";
  logon_info info{};
  info.sessionId = environment_.options.agent.session;
  info.username = user.data();
  info.domain = domain.data();
  return client_->update->SaveSessionInfo(client_->context, INFO_TYPE_LOGON, &info);
}

bool PeerSession::SendPointerPosition() {
  const std::optional<CursorReport>& at = environment_.options.pointer;
  if (!at) return true;
  POINTER_POSITION_UPDATE position{at->x, at->y};
  return client_->update->pointer->PointerPosition(client_->context, &position);
}

void PeerSession::StartTone(Clock::time_point now) {
  const std::optional<uint32_t>& hz = environment_.options.toneHz;
  if (!hz || !WTSVirtualChannelManagerIsChannelJoined(vcm_, kSoundChannelName)) return;
  tone_.emplace(vcm_, *hz, number_);
  if (tone_->Open(now)) return;
  tone_.reset();
  std::fprintf(stderr, "connection %u: cannot open %s\n", number_, kSoundChannelName);
}

void PeerSession::StartPointerShapes(Clock::time_point now) {
  const uint32_t shapes = environment_.options.pointerShapes;
  if (shapes == 0) return;
  const uint32_t cacheSize =
      freerdp_settings_get_uint32(client_->settings, FreeRDP_PointerCacheSize);
  pointerChurn_.emplace(shapes, cacheSize);
  pointerShapes_.Every(now, PointerChurn::kInterval);
  std::fprintf(stderr, "connection %u: %u pointer shapes through a pointer cache of %u\n", number_,
               shapes, cacheSize);
}

bool PeerSession::SendNextPointerShape() {
  const PointerChurn::Step step = pointerChurn_->Next();
  rdpContext* context = client_->context;
  return SendNewPointer(context, PointerShape(step.shape), step.slot) &&
         (!step.reselect || SendCachedPointer(context, step.slot));
}

void PeerSession::StallReads(Clock::time_point now) {
  const std::optional<std::chrono::seconds>& stall = environment_.options.stallReads;
  if (!stall) return;
  stall_.Once(now + *stall);
  std::fprintf(stderr, "connection %u: reads stalled for %lld s\n", number_,
               static_cast<long long>(stall->count()));
}

// As a Windows session does: the toggle keys that the client synchronizes or that Num Lock
// switches show on the client's keyboard indicators.
BOOL PeerSession::ShowToggles(uint16_t toggles) {
  toggles_ = toggles;
  rdpUpdate* update = client_->context->update;
  return update->SetKeyboardIndicators(client_->context, toggles_);
}

void PeerSession::Announce(const std::string& text) const {
  std::printf("connection %u: %s\n", number_, text.c_str());
  std::fflush(stdout);
}

// "input key flags=0x0100 0x1D 0", "input mouse flags=0x0800 100 50".
void PeerSession::RecordInput(const char* kind, uint16_t flags, uint16_t a, uint16_t b) {
  char line[64];
  std::snprintf(line, sizeof line, "input %s flags=0x%04X %u %u", kind, flags, a, b);
  environment_.record.AppendLine(line);
}

bool PeerSession::Leave(Clock::time_point now) {
  const std::optional<uint32_t>& reason = environment_.options.reason;
  // Without a reason the server just drops the connection.
  if (!reason) return false;
  rdpRdp* rdp = client_->context->rdp;
  freerdp_set_error_info(rdp, *reason);
  freerdp_send_error_info(rdp);
  // Close would send it once more.
  freerdp_set_error_info(rdp, ERRINFO_SUCCESS);
  client_->Close(client_);
  closing_ = true;
  disconnect_.Once(now + kHangUpWait);
  return true;
}

}  // namespace vorlix::testserver
