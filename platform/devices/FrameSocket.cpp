#include "platform/devices/FrameSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/system/Deadline.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/system/ShortenedLimit.h"
#include "platform/system/UnixAddress.h"

namespace vorlix::platform {

using input_protocol::FrameHeader;

namespace {

constexpr int kMaxPassedFds = 4;

void KeepFirstFd(msghdr& message, Handle& passedFd) {
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int fd = -1;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      if (passedFd) {
        Handle extra(fd);
      } else {
        passedFd.Reset(fd);
      }
    }
  }
}

// recvmsg into `buffer`, keeping the first descriptor that came along in passedFd.
ssize_t ReceiveWithFd(int socket, void* buffer, size_t size, int flags, Handle& passedFd) {
  iovec part{buffer, size};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxPassedFds)];
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t got = ::recvmsg(socket, &message, flags | MSG_CMSG_CLOEXEC);
  if (got > 0) KeepFirstFd(message, passedFd);
  return got;
}

// 0 once the socket is readable, 1460 when the deadline passed first.
uint32_t AwaitReadable(int socket, const Deadline& deadline) {
  for (;;) {
    const int left = deadline.PollMs();
    if (left == 0) return ERROR_TIMEOUT;
    pollfd p{socket, POLLIN, 0};
    const int ready = ::poll(&p, 1, left);
    if (ready > 0) return 0;
    if (ready < 0 && errno != EINTR) return ERROR_BROKEN_PIPE;
  }
}

}  // namespace

int ServiceReplyMs() {
  static const int ms = ShortenedLimit("VORLIX_TEST_SERVICE_REPLY_MS", kServiceReplyMs);
  return ms;
}

uint32_t ConnectToInputService(Handle& out) {
  const std::string path = input_protocol::SocketPath();
  sockaddr_un address;
  if (!MakeUnixAddress(path, address)) return ERROR_FILE_NOT_FOUND;
  Handle socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return ERROR_TOO_MANY_OPEN_FILES;
  // The service is trusted, yet a hung one must not hang its callers forever; this also bounds
  // the connect while its backlog is full and the rest of a frame once its start came.
  const int ms = ServiceReplyMs();
  const timeval limit{ms / 1000, (ms % 1000) * 1000};
  ::setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return errno == EAGAIN ? ERROR_TIMEOUT : ERROR_FILE_NOT_FOUND;
  }
  out = std::move(socket);
  return 0;
}

uint32_t SendFrame(int socket, uint32_t code, const void* payload, uint32_t length, int passFd,
                   uint32_t sequence) {
  FrameHeader header{code, length, sequence};
  iovec parts[2] = {{&header, sizeof header}, {const_cast<void*>(payload), length}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = length == 0 ? 1 : 2;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (passFd != -1) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &passFd, sizeof passFd);
  }
  const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
  return sent == static_cast<ssize_t>(sizeof header + length) ? 0 : ERROR_BROKEN_PIPE;
}

uint32_t ReceiveFrame(int socket, FrameHeader& header, void* payload, uint32_t capacity,
                      Handle& passedFd) {
  const ssize_t got = ReceiveWithFd(socket, &header, sizeof header, MSG_WAITALL, passedFd);
  if (got == 0) return ERROR_BROKEN_PIPE;
  if (got != static_cast<ssize_t>(sizeof header) || header.length > capacity) {
    return ERROR_INVALID_DATA;
  }
  if (header.length == 0) return 0;
  const ssize_t body = ::recv(socket, payload, header.length, MSG_WAITALL);
  return body == static_cast<ssize_t>(header.length) ? 0 : ERROR_INVALID_DATA;
}

ssize_t ReceiveWaiting(int socket, void* buffer, size_t size, Handle& passedFd) {
  Handle received;
  const ssize_t got = ReceiveWithFd(socket, buffer, size, MSG_DONTWAIT, received);
  if (received) passedFd = std::move(received);
  return got;
}

uint32_t AwaitReply(int socket, uint32_t sequence, FrameHeader& header, void* payload,
                    uint32_t capacity, Handle& passedFd) {
  const Deadline deadline(ServiceReplyMs());
  unsigned char buffer[input_protocol::kMaxPayload];
  for (;;) {
    if (const uint32_t r = AwaitReadable(socket, deadline); r != 0) return r;
    Handle fd;
    if (const uint32_t r = ReceiveFrame(socket, header, buffer, sizeof buffer, fd); r != 0) {
      return r;
    }
    if (header.sequence != sequence) continue;  // the late answer to a request given up on
    if (header.length > capacity) return ERROR_INVALID_DATA;
    if (header.length != 0) std::memcpy(payload, buffer, header.length);
    passedFd = std::move(fd);
    return 0;
  }
}

uint32_t Transact(int socket, uint32_t& sequence, uint32_t op, const void* payload, uint32_t length,
                  int passFd) {
  ++sequence;
  if (SendFrame(socket, op, payload, length, passFd, sequence) != 0) {
    return ERROR_DEVICE_NOT_CONNECTED;
  }
  FrameHeader reply{};
  Handle ignored;
  const uint32_t received = AwaitReply(socket, sequence, reply, nullptr, 0, ignored);
  if (received == ERROR_TIMEOUT) return ERROR_TIMEOUT;
  if (received != 0) return ERROR_DEVICE_NOT_CONNECTED;
  return reply.code;
}

}  // namespace vorlix::platform
