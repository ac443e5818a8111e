#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/ChannelInput.h"
#include "agent/Session.h"
#include "agent/XrdpChannel.h"

namespace vorlix::agent {

// The agent's end of the "Vorlix" channel of one session. It opens the channel through the
// session's channel server and opens it again whenever it goes, or when nobody answers the
// greeting (a client that disconnects leaves a stale channel behind, which takes writes and
// never answers, or which the server drops at the next write), greets whoever
// comes with hello, status, pointer settings, lamps and cursor, keeps the connection alive,
// applies the input it is sent and reports the session's pointer and lamps when they change.
// Single-threaded: the caller's loop waits on Fd() until NextDue().
class AgentChannel {
 public:
  using Clock = std::chrono::steady_clock;
  using Log = std::function<void(const std::string& line)>;

  struct Timing {
    std::chrono::milliseconds keepAlive{1000};
    // The wait before opening again doubles from the first to the last.
    std::chrono::milliseconds firstRetry{250};
    std::chrono::milliseconds lastRetry{2000};
    // How long a greeted client may take to answer the greeting's query before the channel
    // counts as stale and is opened again.
    std::chrono::milliseconds answer{3000};
    // How long the channel may stay without a word from any client, however often it is opened
    // again, before the log says that xrdp may be dropping it.
    std::chrono::milliseconds silence{10000};
    // How often the session's pointer and lamps are looked at.
    std::chrono::milliseconds look{50};
  };

  AgentChannel(Session& session, std::vector<std::string> socketPaths, Log log, Timing timing);
  AgentChannel(const AgentChannel&) = delete;
  AgentChannel& operator=(const AgentChannel&) = delete;

  bool IsOpen() const { return channel_.IsOpen(); }
  // The channel's socket, -1 while it is closed.
  int Fd() const { return channel_.Fd(); }
  Clock::time_point NextDue() const;
  // Opens the channel when due, keeps it alive and looks at the session.
  void Tick(Clock::time_point now);
  // Takes what the client sent.
  void Receive(Clock::time_point now);
  // Reports the pointer and the lamps where they changed since the last report.
  void Report(Clock::time_point now);

 private:
  void TryOpen(Clock::time_point now);
  void Greet(Clock::time_point now);
  void Lost(Clock::time_point now);
  void ReportCursor(bool always);
  void Send(std::string_view bytes);
  void Say(const std::string& line);

  Session& session_;
  const std::vector<std::string> paths_;
  const Log log_;
  const Timing timing_;
  XrdpChannel channel_;
  ChannelInput input_;
  std::array<char, 4096> readBuffer_{};

  Clock::time_point openAt_{};
  Clock::time_point keepAliveAt_{};
  Clock::time_point lookAt_{};
  Clock::time_point openedAt_{};
  std::chrono::milliseconds retry_;
  // A client spoke on the channel since it opened.
  bool heard_ = false;
  // Since when no client spoke, however often the channel opened; cleared for good once one did.
  std::optional<Clock::time_point> quietSince_;
  bool hinted_ = false;
  std::string said_;
  // The sequence of the last mouse message carried out.
  uint32_t processed_ = 0;
  std::optional<CursorView> cursor_;
  std::optional<uint16_t> lamps_;
};

}  // namespace vorlix::agent
