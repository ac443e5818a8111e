#include "drivers/InputService.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "drivers/DriveRequest.h"
#include "platform/devices/FrameSocket.h"
#include "platform/devices/InputRecords.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/system/UnixAddress.h"

namespace vorlix::drivers {

namespace protocol = platform::input_protocol;
using platform::Handle;

namespace {

constexpr size_t kMaxConnections = 256;

// Held while a service runs, in RuntimeDir().
constexpr const char* kServiceMutex = "Global\\VorlixInputService";

// Its members may read the event nodes anyway, so the service shows them nothing new.
constexpr const char* kInputGroup = "input";

// As the peer was when it connected; a failed query names nobody, never root.
ucred PeerCredentials(int socket) {
  ucred credentials{0, static_cast<uid_t>(-1), static_cast<gid_t>(-1)};
  socklen_t size = sizeof credentials;
  ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size);
  return credentials;
}

bool PeerHasGroup(int socket, gid_t wanted) {
  std::vector<gid_t> groups(16);
  // A second try with the size the kernel asked for.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto size = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
    const int result = ::getsockopt(socket, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &size);
    groups.resize(size / sizeof(gid_t));
    if (result == 0) return std::find(groups.begin(), groups.end(), wanted) != groups.end();
    if (errno != ERANGE) return false;
  }
  return false;
}

// We write to the descriptor whenever input comes: it has to be an eventfd, which never blocks
// us, and not, say, a pipe.
bool IsEventFd(int fd) {
  char target[64] = {};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 && std::strcmp(target, "anon_inode:[eventfd]") == 0;
}

Handle Listen(const std::string& path, std::optional<gid_t> inputGroup) {
  sockaddr_un address;
  if (!platform::MakeUnixAddress(path, address)) return Handle();
  Handle socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ::unlink(path.c_str());
  if (!socket || ::bind(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket.Get(), 64) != 0) {
    return Handle();
  }
  // Root and the input group only; the peer check at accept holds where this cannot be done.
  const bool grouped =
      inputGroup && ::chown(path.c_str(), static_cast<uid_t>(-1), *inputGroup) == 0;
  ::chmod(path.c_str(), grouped ? 0660 : 0600);
  return socket;
}

}  // namespace

uint32_t InputService::Start() {
  // Decided before anything is published: a second service must not mark the first one's
  // devices absent, nor take its socket's name.
  running_.emplace(platform::NamedMutex::Create(kServiceMutex));
  if (const uint32_t r = running_->Result(); r != 0) {
    if (r == ERROR_ALREADY_EXISTS) {
      std::fprintf(stderr, "vorlixinputd: already running\n");
    } else {
      std::fprintf(stderr, "vorlixinputd: cannot lock %s (error %u)\n",
                   platform::RuntimeDir().c_str(), r);
    }
    return r;
  }
  if (const uint32_t r = registry_.Start(); r != 0) {
    std::fprintf(stderr, "vorlixinputd: cannot publish the service keys (error %u)\n", r);
    return r;
  }
  if (const group* input = ::getgrnam(kInputGroup)) inputGroup_ = input->gr_gid;
  listener_ = Listen(protocol::SocketPath(), inputGroup_);
  if (!listener_) {
    std::fprintf(stderr, "vorlixinputd: cannot listen on %s\n", protocol::SocketPath().c_str());
    return ERROR_ACCESS_DENIED;
  }
  return 0;
}

InputService::~InputService() {
  if (listener_) ::unlink(protocol::SocketPath().c_str());
}

void InputService::Run(int stopFd) {
  std::vector<pollfd> fds;
  for (;;) {
    fds.assign({{stopFd, POLLIN, 0}, {listener_.Get(), POLLIN, 0}});
    for (const Watched& watched : watched_) fds.push_back({watched.fd, POLLIN, 0});
    for (const auto& connection : connections_)
      fds.push_back({connection->socket.Get(), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents != 0) return;
    const size_t first = 2 + watched_.size();
    // Backwards, so that dropping a connection leaves the indices still to visit alone.
    for (size_t i = connections_.size(); i-- > 0;) {
      if (fds[first + i].revents != 0 && !Serve(*connections_[i])) Drop(i);
    }
    for (size_t i = 0; i < watched_.size(); ++i) {
      if (fds[2 + i].revents != 0) watched_[i].onReadable();
    }
    if (fds[1].revents != 0) Accept();
  }
}

void InputService::Watch(int fd, std::function<void()> onReadable) {
  watched_.push_back({fd, std::move(onReadable)});
}

void InputService::Accept() {
  Handle socket(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (!socket) return;
  if (connections_.size() >= kMaxConnections) {
    std::fprintf(stderr, "vorlixinputd: refusing a connection: %zu are open\n", kMaxConnections);
    return;
  }
  const ucred peer = PeerCredentials(socket.Get());
  if (!WithinUserLimit(peer.uid)) return;
  auto connection = std::make_unique<Connection>();
  connection->uid = peer.uid;
  connection->admitted = Admits(socket.Get(), peer.uid, peer.gid);
  connection->socket = std::move(socket);
  connections_.push_back(std::move(connection));
}

bool InputService::WithinUserLimit(uid_t uid) {
  const auto held = static_cast<size_t>(std::count_if(
      connections_.begin(), connections_.end(), [uid](const auto& c) { return c->uid == uid; }));
  if (held < options_.maxConnectionsPerUser) return true;
  if (refusedUsers_.insert(uid).second) {
    std::fprintf(stderr, "vorlixinputd: refusing connections of uid %u: it holds %zu already\n",
                 static_cast<unsigned>(uid), held);
  }
  return false;
}

bool InputService::Admits(int socket, uid_t uid, gid_t gid) const {
  if (uid == 0 || uid == ::geteuid()) return true;
  return inputGroup_ && (gid == *inputGroup_ || PeerHasGroup(socket, *inputGroup_));
}

void InputService::Drop(size_t index) {
  if (connections_[index]->open) hub_.Close(*connections_[index]->open);
  refusedUsers_.erase(connections_[index]->uid);
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Takes what the peer sent so far and serves every whole frame of it; false drops the peer.
bool InputService::Serve(Connection& connection) {
  FrameDecoder& decoder = connection.decoder;
  const ssize_t got = platform::ReceiveWaiting(connection.socket.Get(), decoder.Space(),
                                               decoder.SpaceSize(), connection.pendingFd);
  if (got == 0) return false;
  if (got < 0) return errno == EAGAIN || errno == EINTR;
  decoder.Received(static_cast<size_t>(got));
  FrameDecoder::Frame frame;
  for (;;) {
    switch (decoder.Next(frame)) {
      case FrameDecoder::Result::kNeedMore:
        return true;
      case FrameDecoder::Result::kBad:
        platform::SendFrame(connection.socket.Get(), ERROR_INVALID_DATA, nullptr, 0, -1,
                            frame.header.sequence);
        return false;
      case FrameDecoder::Result::kFrame: {
        // A descriptor travels with the first byte of its frame: whatever came so far is this
        // frame's.
        Request request{frame.header, frame.payload, std::move(connection.pendingFd)};
        if (!ServeFrame(connection, request)) return false;
        break;
      }
    }
  }
}

bool InputService::ServeFrame(Connection& connection, Request& request) {
  const int socket = connection.socket.Get();
  const uint32_t sequence = request.header.sequence;
  if (!connection.admitted) {
    platform::SendFrame(socket, ERROR_ACCESS_DENIED, nullptr, 0, -1, sequence);
    return false;
  }
  if (request.header.code == protocol::kOpen) return ServeOpen(connection, request);
  const uint32_t result = Dispatch(connection, request);
  return platform::SendFrame(socket, result, nullptr, 0, -1, sequence) == 0;
}

bool InputService::ServeOpen(Connection& connection, const Request& request) {
  const int socket = connection.socket.Get();
  const uint32_t sequence = request.header.sequence;
  if (connection.open || request.header.length > protocol::kMaxOpenName) {
    platform::SendFrame(socket, ERROR_INVALID_DATA, nullptr, 0, -1, sequence);
    return false;
  }
  auto open = std::make_unique<DeviceOpen>();
  const std::string name(reinterpret_cast<const char*>(request.payload), request.header.length);
  const uint32_t result = hub_.Open(name, *open);
  if (result != 0) return platform::SendFrame(socket, result, nullptr, 0, -1, sequence) == 0;
  const uint32_t recordSize = open->ring.RecordSize();
  const int ringFd = open->ring.Fd();
  connection.open = std::move(open);
  return platform::SendFrame(socket, 0, &recordSize, sizeof recordSize, ringFd, sequence) == 0;
}

uint32_t InputService::Dispatch(Connection& connection, Request& request) {
  switch (request.header.code) {
    case protocol::kSetEvent:
      return SetEvent(connection, request);
    case protocol::kSendWord:
    case protocol::kSetMode:
      return Control(connection, request);
    case protocol::kPlug:
    case protocol::kUnplug:
    case protocol::kInput:
      if (connection.uid != 0 && connection.uid != ::geteuid()) return ERROR_ACCESS_DENIED;
      return Drive(request);
    default:
      return ERROR_INVALID_DATA;
  }
}

uint32_t InputService::SetEvent(Connection& connection, Request& request) {
  int32_t value = 0;
  if (request.header.length != sizeof value) return ERROR_INVALID_DATA;
  if (!connection.open) return ERROR_INVALID_HANDLE;
  std::memcpy(&value, request.payload, sizeof value);
  if (value == 0) {
    connection.open->event.Reset();
    return 0;
  }
  if (!request.passedFd || !IsEventFd(request.passedFd.Get())) return ERROR_INVALID_HANDLE;
  if (eventsRefused_ < options_.refusedEvents) {
    ++eventsRefused_;
    return ERROR_GEN_FAILURE;
  }
  // A counter kept at its maximum would block our writes, and we serve everyone on one thread.
  const int flags = ::fcntl(request.passedFd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(request.passedFd.Get(), F_SETFL, flags | O_NONBLOCK) != 0) {
    return ERROR_INVALID_HANDLE;
  }
  connection.open->event = std::move(request.passedFd);
  // Input queued before the event came must still wake its reader.
  if (connection.open->ring.Queued() != 0) SignalOpen(*connection.open);
  return 0;
}

uint32_t InputService::Control(const Connection& connection, const Request& request) {
  const DeviceOpen* open = connection.open.get();
  if (open == nullptr) return ERROR_INVALID_HANDLE;
  if (open->device.empty()) return ERROR_DEVICE_NOT_CONNECTED;
  uint32_t value = 0;
  if (request.header.code == protocol::kSendWord) {
    if (request.header.length != 2 || open->kind != DeviceKind::kKeyboard) {
      return ERROR_INVALID_DATA;
    }
    std::memcpy(&value, request.payload, 2);
    if (const uint32_t r = hub_.SetLamps(*open, static_cast<uint16_t>(value)); r != 0) return r;
    std::printf("%s: LEDs 0x%x\n", open->device.c_str(), value);
  } else {
    if (request.header.length != 4) return ERROR_INVALID_DATA;
    std::memcpy(&value, request.payload, 4);
    if (value != 1 && value != 2) return ERROR_INVALID_PARAMETER;
    hub_.SetBound(*open, value == 1);
    std::printf("%s: %s\n", open->device.c_str(), value == 1 ? "bound" : "free");
  }
  std::fflush(stdout);
  return 0;
}

uint32_t InputService::Drive(const Request& request) {
  DriveRequest drive;
  if (const uint32_t r =
          ParseDriveRequest(request.header.code, request.payload, request.header.length, drive);
      r != 0) {
    return r;
  }
  switch (request.header.code) {
    case protocol::kPlug:
      // A virtual device goes by its own name, on no port.
      return hub_.Plug(drive.kind, drive.name, drive.ps2, {drive.name, "", "", {}});
    case protocol::kUnplug:
      return hub_.Unplug(drive.name);
    default:
      return hub_.Queue(drive.kind, drive.name, drive.records, drive.count);
  }
}

}  // namespace vorlix::drivers
