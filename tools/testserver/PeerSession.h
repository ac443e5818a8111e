#pragma once

#include <optional>
#include <string>

#include <freerdp/peer.h>

#include "tools/testserver/PointerChurn.h"
#include "tools/testserver/RecordFile.h"
#include "tools/testserver/ServerOptions.h"
#include "tools/testserver/SessionAgent.h"
#include "tools/testserver/TestPicture.h"
#include "tools/testserver/Timer.h"
#include "tools/testserver/TonePlayer.h"

namespace vorlix::testserver {

// What all connections share; it outlives them.
struct PeerEnvironment {
  const ServerOptions& options;
  const std::string& certificate;
  RecordFile& record;
  // Set when the server stops.
  HANDLE stopEvent;
};

// One client connection, on a thread of its own: the cookie of its request; TLS, the moving
// desktop, the pointer, the log-on notification, the session agent when the client declared its
// channel, the tone when asked for and the client declared "rdpsnd", and the cases of churning
// pointer shapes, stalled reads and disconnects; or, with --redirect-to, only the redirection.
class PeerSession {
 public:
  // Takes over `client`, just accepted.
  PeerSession(freerdp_peer* client, const PeerEnvironment& environment, unsigned number);
  PeerSession(const PeerSession&) = delete;
  PeerSession& operator=(const PeerSession&) = delete;
  ~PeerSession();

  // Serves the connection until it ends or the server stops.
  void Run();

 private:
  static PeerSession& Of(freerdp_peer* client);
  bool Setup();
  LicenseCallbackResult OnLicensing(wStream* s);
  bool Redirect();
  BOOL OnPostConnect();
  BOOL OnActivate();
  // Waits for traffic or the next deadline and handles both; false when the connection is over.
  bool Pump();
  DWORD WaitTimeout(Clock::time_point now) const;
  // Takes what the client sent; false when the connection is over.
  bool Receive();
  bool RunDueWork(Clock::time_point now);
  bool LogOn(Clock::time_point now);
  void StartTone(Clock::time_point now);
  bool SendLogon();
  bool SendPointerPosition();
  void StartPointerShapes(Clock::time_point now);
  bool SendNextPointerShape();
  void StallReads(Clock::time_point now);
  // Stalled for as long as the stall's end is pending.
  bool ReadsStalled() const { return stall_.Next().has_value(); }
  // Standard input, one record line per event.
  void RecordInput(const char* kind, uint16_t flags, uint16_t a, uint16_t b);
  BOOL ShowToggles(uint16_t toggles);
  // "connection N: TEXT" on standard output, for tests that check what happened to a connection.
  void Announce(const std::string& text) const;
  // The --disconnect-after case; false when the connection is to end at once.
  bool Leave(Clock::time_point now);

  freerdp_peer* client_;
  const PeerEnvironment& environment_;
  const unsigned number_;
  HANDLE vcm_ = nullptr;
  // FreeRDP's own licensing, which a redirected connection goes through first.
  psPeerLicenseCallback grantLicense_ = nullptr;
  bool redirected_ = false;
  std::optional<SessionAgent> agent_;
  std::optional<TestPicture> picture_;
  std::optional<PointerChurn> pointerChurn_;
  std::optional<TonePlayer> tone_;
  Timer paint_;
  Timer logon_;
  Timer disconnect_;
  Timer pointerShapes_;
  Timer stall_;
  bool activated_ = false;
  // The session's toggle keys, KBD_SYNC_*.
  uint16_t toggles_ = 0;
  bool closing_ = false;
};

}  // namespace vorlix::testserver
