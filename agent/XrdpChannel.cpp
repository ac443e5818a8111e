#include "agent/XrdpChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system/Deadline.h"
#include "platform/system/LittleEndian.h"
#include "platform/system/UnixAddress.h"

namespace vorlix::agent {

namespace {

// The open request: u32 total length, u32 version, u32 name length, the name, u32 flags.
constexpr uint32_t kRequestFixedSize = 16;
constexpr uint32_t kRequestVersion = 0;
constexpr uint32_t kStaticChannel = 0;
// The answer: u32, 0 when the channel is open, 1 when the client does not have it.
constexpr uint32_t kAnswerOpen = 0;
constexpr uint32_t kAnswerRefused = 1;
// xrdp's own library waits 500 ms; a loaded server gets more.
constexpr uint32_t kAnswerWaitMs = 2000;
constexpr uint32_t kWriteWaitMs = 1000;
constexpr size_t kMaxNameLength = 64;

std::string SocketName(int display) { return "/xrdpapi_" + std::to_string(display); }

// Waits for `events` on `fd` until the deadline; false on timeout or error.
bool WaitFor(int fd, short events, const platform::Deadline& deadline) {
  pollfd ready{fd, events, 0};
  for (;;) {
    const int n = ::poll(&ready, 1, deadline.PollMs());
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

}  // namespace

int XrdpChannel::DisplayNumber(const char* display) {
  constexpr int kLargest = 99999;
  const char* colon = display == nullptr ? nullptr : std::strrchr(display, ':');
  if (colon == nullptr || colon[1] < '0' || colon[1] > '9') return -1;
  int number = 0;
  for (const char* at = colon + 1; *at != '\0' && *at != '.'; ++at) {
    if (*at < '0' || *at > '9' || number > kLargest) return -1;
    number = number * 10 + (*at - '0');
  }
  return number;
}

std::vector<std::string> XrdpChannel::SocketPaths(int display, const char* socketFolder,
                                                  uid_t uid) {
  std::vector<std::string> paths;
  if (socketFolder != nullptr && *socketFolder != '\0') {
    paths.push_back(socketFolder + SocketName(display));
  }
  paths.push_back("/run/xrdp/sockdir" + SocketName(display));
  paths.push_back("/run/xrdp/" + std::to_string(uid) + SocketName(display));
  return paths;
}

XrdpChannel::Open XrdpChannel::OpenAt(const std::vector<std::string>& paths, std::string_view name,
                                      std::string& why) {
  Close();
  if (name.empty() || name.size() > kMaxNameLength) {
    why = "bad channel name";
    return Open::kFailed;
  }
  why = "no channel server at";
  for (const std::string& path : paths) why += " " + path;
  for (const std::string& path : paths) {
    sockaddr_un address{};
    if (!platform::MakeUnixAddress(path, address)) continue;
    platform::Handle socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) {
      why = std::string("socket: ") + std::strerror(errno);
      return Open::kFailed;
    }
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      continue;
    }
    socket_ = std::move(socket);
    const Open result = Request(name, why);
    if (result != Open::kOpen) Close();
    return result;
  }
  return Open::kNoServer;
}

XrdpChannel::Open XrdpChannel::Request(std::string_view name, std::string& why) {
  const auto nameLength = static_cast<uint32_t>(name.size());
  const std::string request = platform::LittleEndianBytes(kRequestFixedSize + nameLength) +
                              platform::LittleEndianBytes(kRequestVersion) +
                              platform::LittleEndianBytes(nameLength) + std::string(name) +
                              platform::LittleEndianBytes(kStaticChannel);
  if (::fcntl(socket_.Get(), F_SETFL, O_NONBLOCK) != 0 || !Write(request)) {
    why = "the channel server dropped the open request";
    return Open::kFailed;
  }
  const platform::Deadline deadline(kAnswerWaitMs);
  char answer[sizeof(uint32_t)];
  size_t got = 0;
  while (got < sizeof answer) {
    if (!WaitFor(socket_.Get(), POLLIN, deadline)) {
      why = "no answer from the channel server";
      return Open::kFailed;
    }
    const ssize_t n = ::recv(socket_.Get(), answer + got, sizeof answer - got, 0);
    if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) {
      why = "the channel server closed the connection";
      return Open::kFailed;
    }
    if (n > 0) got += static_cast<size_t>(n);
  }
  const auto code = platform::LoadLittleEndian<uint32_t>(answer);
  if (code == kAnswerOpen) return Open::kOpen;
  why = code == kAnswerRefused ? "the client has no channel " + std::string(name)
                               : "the channel server answered " + std::to_string(code);
  return code == kAnswerRefused ? Open::kRefused : Open::kFailed;
}

ssize_t XrdpChannel::Read(char* buffer, size_t size) {
  if (!IsOpen()) return -1;
  for (;;) {
    const ssize_t n = ::recv(socket_.Get(), buffer, size, 0);
    if (n > 0) return n;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    Close();
    return -1;
  }
}

bool XrdpChannel::Write(std::string_view bytes) {
  const platform::Deadline deadline(kWriteWaitMs);
  while (IsOpen() && !bytes.empty()) {
    const ssize_t n = ::send(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
               WaitFor(socket_.Get(), POLLOUT, deadline)) {
      continue;
    } else {
      Close();
    }
  }
  return IsOpen();
}

}  // namespace vorlix::agent
