#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <freerdp/server/rdpsnd.h>

#include "platform/system/Mutex.h"
#include "tools/testserver/Timer.h"
#include "tools/testserver/ToneGenerator.h"

namespace vorlix::testserver {

// Plays a continuous sine tone on one connection's "rdpsnd" channel. FreeRDP reads the channel on
// a thread of its own and reports the client's formats from there; the connection's loop picks
// the answer up and sends the tone in real time, a block per tick.
class TonePlayer {
 public:
  TonePlayer(HANDLE vcm, uint32_t hz, unsigned connection);
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;
  ~TonePlayer();

  // Opens the channel and offers the formats; false when that fails.
  bool Open(Clock::time_point now);
  // Starts the tone once the client's formats are in, then sends the frames that are due.
  void Tick(Clock::time_point now);
  std::optional<Clock::time_point> NextDue() const { return tick_.Next(); }

 private:
  // A client format the tone can use, by index, and its rate.
  struct Match {
    UINT16 client;
    uint32_t sampleRate;
  };

  static void OnActivated(RdpsndServerContext* context);
  static std::optional<Match> FindMatch(const RdpsndServerContext& context);
  bool Offer();
  void Begin(Clock::time_point now);
  void Send(Clock::time_point now);
  void Quit(const char* why);

  const uint32_t hz_;
  const unsigned connection_;
  RdpsndServerContext* const context_;
  Timer tick_;
  Mutex lock_;
  // Set on FreeRDP's thread when the client's formats came in; the first answer stands.
  bool answered_ GUARDED_BY(lock_) = false;
  std::optional<Match> match_ GUARDED_BY(lock_);
  // From here on the connection's thread alone, once the tone plays.
  std::optional<ToneGenerator> generator_;
  std::vector<int16_t> block_;
  UINT16 clientFormat_ = 0;
  uint32_t sampleRate_ = 0;
  Clock::time_point start_;
  uint64_t framesSent_ = 0;
};

}  // namespace vorlix::testserver
