#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "common/ChannelProtocol.h"

namespace vorlix::testserver {

using Milliseconds = std::chrono::milliseconds;

// A broken message the agent sends right before its hello.
enum class Malformed { kNone, kShort, kLong };

// Where the session's pointer is, as the agent reports it unasked.
struct CursorReport {
  uint32_t x = 0;
  uint32_t y = 0;
  bool visible = true;
};

// What the desktop shows: a small block moving over still bars, or bars that scroll under it, so
// that every pixel changes every frame (video, scrolling).
enum class PictureMode { kBlock, kFull };

// How the session agent behaves on the "Vorlix" channel.
struct AgentOptions {
  uint32_t session = 1;
  uint32_t status = ssReady;
  Milliseconds keepAlive{1000};
  Milliseconds query{3000};
  bool hello = true;
  bool silent = false;
  Malformed malformed = Malformed::kNone;
  // Bytes per channel write; 0 writes every message whole.
  uint32_t split = 0;
  // A cursor state reported right after the greeting (--cursor X,Y[,hidden]).
  std::optional<CursorReport> cursor;
};

struct ServerOptions {
  std::optional<uint16_t> port;
  // The loopback address listened on; servers on different ones can share a port.
  std::string bindAddress = "127.0.0.1";
  // Where every connection is redirected instead of being served; empty: nowhere.
  std::string redirectTo;
  // The routing token that the redirection hands the client; empty: none.
  std::string routingToken;
  std::string recordFile;
  std::string certDir;
  bool newCert = false;
  Milliseconds logonDelay{300};
  std::optional<Milliseconds> disconnectAfter;
  std::optional<uint32_t> reason;
  // Where the server moves the session's pointer at log-on.
  std::optional<CursorReport> pointer;
  // From log-on on, this many pointer shapes in turn, churning the client's pointer cache; 0: none.
  uint32_t pointerShapes = 0;
  // From log-on on, how long the server reads nothing from the client.
  std::optional<std::chrono::seconds> stallReads;
  // A sine tone of this frequency on every connection whose client declared "rdpsnd".
  std::optional<uint32_t> toneHz;
  PictureMode picture = PictureMode::kBlock;
  // Pictures a second.
  uint32_t fps = 10;
  AgentOptions agent;
};

// Reads the command line; on failure `error` holds a one-line message.
std::optional<ServerOptions> ParseServerOptions(int argc, char** argv, std::string& error);

}  // namespace vorlix::testserver
