#pragma once

#include <atomic>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/rdp/FreeRdpReasons.h"
#include "platform/rdp/RdpEngine.h"
#include "platform/rdp/SendQueue.h"
#include "platform/system/Mutex.h"

struct rdp_freerdp;
struct rdp_context;
struct rdp_settings;

namespace vorlix::platform {

struct VorlixSurface;

// The control's engine on FreeRDP 2's client library. Connections run on a thread of the engine's
// (the control's thread): connect, then pump the connection until it ends, then report
// OnDisconnected with the reason. A Connect while the last connection is still ending (in a name
// lookup nothing can cut short, say) is run by that thread next, so the GUI thread never waits
// for it. The session's image is drawn by FreeRDP's GDI straight into the pixels of the engine's
// shared pixel surface (a new one on each desktop resize) and reaches the display window only
// through BitBlt; the session's pointer shapes are selected only through SetCursor. Only the
// control's thread writes to the server: Send and SendInput queue what they are given.
class FreeRdpEngine final : public RdpEngine {
 public:
  explicit FreeRdpEngine(RdpEventSink sink);
  ~FreeRdpEngine() override;
  FreeRdpEngine(const FreeRdpEngine&) = delete;
  FreeRdpEngine& operator=(const FreeRdpEngine&) = delete;

  bool Connect(const RdpSettings& settings) override;
  void Disconnect() override;
  bool Send(std::u16string_view channel, std::string_view data) override;
  bool SendInput(const RdpInputEvent* events, uint32_t count) override;
  void Repaint(int x, int y, int width, int height) override;

 private:
  // FreeRDP's callbacks, all registered in one place; each finds its engine through the context.
  class Callbacks;

  // The control's thread: connections until no next one is asked for.
  void Run(RdpSettings settings);
  void RunOne(RdpSettings settings);
  // The connection is over: a Connect from now on is run next. Its end is reported after this.
  void MarkEnded() EXCLUDES(runLock_);
  // A FreeRDP instance whose context leads to this engine, its callbacks registered.
  rdp_freerdp* NewInstance();
  // Sets up, makes and pumps the connection; how it ended.
  ConnectionEnd RunConnection(rdp_freerdp* instance);
  // The connection this thread runs.
  void Report(RdpEvent event) { Report(settings_.connection, std::move(event)); }
  void Report(uint32_t connection, RdpEvent event) { sink_(connection, std::move(event)); }
  // Pumps a connection that is up until it ends; true when the server ended it in order.
  bool Pump(rdp_freerdp* instance);
  // Sends what the queue holds while `socket` (-1: unknown) has room; true when it is all sent.
  bool SendQueued(rdp_freerdp* instance, int socket) EXCLUDES(sendLock_);
  void Teardown(rdp_freerdp* instance);
  void PaintLocked(int x, int y, int width, int height) REQUIRES(surfaceLock_);

  // Called by FreeRDP on the control's thread.
  bool OnPreConnect(rdp_freerdp* instance);
  bool OnPostConnect(rdp_freerdp* instance);
  bool OnCertificate(const char* pem, size_t length, const char* host, uint16_t port);
  void OnLeg(rdp_settings* settings);
  // False for a channel that is not one of the host's.
  bool OnChannelData(uint16_t channelId, const uint8_t* data, size_t size);
  void OnLogon();
  void OnEndPaint(rdp_context* context);
  bool OnResize(rdp_context* context);

  RdpEventSink sink_;
  // The control's thread only.
  RdpSettings settings_;
  std::thread thread_;
  // Whether the thread runs, whether its connection is to end or has ended, and the connection
  // it runs next.
  Mutex runLock_;
  bool running_ GUARDED_BY(runLock_) = false;
  std::optional<RdpSettings> next_ GUARDED_BY(runLock_);
  // Read by the pump without the lock.
  std::atomic<bool> stopRequested_{false};
  bool certificateRefused_ = false;
  // The connection's legs so far: FreeRDP follows a server's redirection by itself, and a broker
  // that redirects to itself would have it go round for ever.
  static constexpr int kMostLegs = 5;
  int legs_ = 0;
  bool redirectionLoop_ = false;
  bool loggedOn_ = false;
  // A fatal error ends the connection by itself: no disconnection is reported after it.
  bool fatalReported_ = false;
  void* stopEvent_ = nullptr;
  // Signalled while the send queue holds something.
  void* sendEvent_ = nullptr;
  // The instance for Disconnect to cut a connect short, from its context until its teardown.
  // Its lock is only ever held for a moment, so Disconnect always gets it.
  Mutex abortLock_;
  rdp_freerdp* abortable_ GUARDED_BY(abortLock_) = nullptr;
  // The connection's channels and what other threads have queued for it; held only to queue and
  // to take from the queue, never while the network is written to. The control's thread writes
  // connection_ and channelIds_.
  Mutex sendLock_;
  rdp_freerdp* connection_ GUARDED_BY(sendLock_) = nullptr;
  std::vector<std::pair<std::u16string, uint16_t>> channelIds_ GUARDED_BY(sendLock_);
  SendQueue queue_ GUARDED_BY(sendLock_);
  // The item being sent; the control's thread only.
  SendQueue::Item outgoing_;
  // Guards the surfaces: the control's thread paints, the GUI thread repaints exposed areas.
  Mutex surfaceLock_;
  VorlixSurface* backSurface_ GUARDED_BY(surfaceLock_) = nullptr;
  VorlixSurface* windowSurface_ GUARDED_BY(surfaceLock_) = nullptr;
};

}  // namespace vorlix::platform
