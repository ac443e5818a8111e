#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Handle.h"

namespace vorlix::agent {

// A static channel of an xrdp session, through the session's channel server (xrdp-chansrv): a
// program connects to the server's socket for its X display, asks for the channel by name and
// then reads and writes the channel's bytes as a stream, in which message boundaries are not
// kept.
class XrdpChannel {
 public:
  enum class Open { kOpen, kNoServer, kRefused, kFailed };

  // The display number in a DISPLAY value such as ":10", ":10.0" or "host:10"; -1 without one.
  static int DisplayNumber(const char* display);
  // Where the channel server of X display `display` listens, in the order to try: the folder
  // the session was given ($XRDP_SOCKET_PATH, may be null), xrdp 0.9's and xrdp 0.10's.
  static std::vector<std::string> SocketPaths(int display, const char* socketFolder, uid_t uid);

  // Opens channel `name` at the first of `paths` where a channel server listens. kNoServer: none
  // listens; kRefused: the server answered that the client did not announce the channel.
  // `why` tells what went wrong, for a log line.
  Open OpenAt(const std::vector<std::string>& paths, std::string_view name, std::string& why);
  bool IsOpen() const { return socket_.IsValid(); }
  int Fd() const { return socket_.Get(); }
  // Up to `size` bytes that have arrived: their count, 0 when none are waiting, -1 when the
  // channel is gone (then it is closed).
  ssize_t Read(char* buffer, size_t size);
  // Writes all of `bytes`, waiting a little for room; false when the channel is gone or stays
  // full (then it is closed).
  bool Write(std::string_view bytes);
  void Close() { socket_.Reset(); }

 private:
  Open Request(std::string_view name, std::string& why);

  platform::Handle socket_;
};

}  // namespace vorlix::agent
