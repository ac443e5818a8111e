#include "platform/devices/DeviceFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/devices/FrameSocket.h"
#include "platform/devices/InputRecords.h"
#include "platform/devices/RecordRing.h"
#include "platform/devices/ServiceWatch.h"
#include "platform/system/Deadline.h"
#include "platform/system/ErrorNumbers.h"

namespace vorlix::platform {

namespace protocol = input_protocol;
using Clock = std::chrono::steady_clock;

struct DeviceFile::Impl {
  std::string name;
  Handle socket;
  RecordRing ring;
  uint32_t sequence = 0;
  // What the service was told, told again to a restarted one: the event (0 for none) and the
  // bind mode (0 for none).
  int32_t eventFd = 0;
  uint32_t mode = 0;
  std::optional<Clock::time_point> lostSince;  // the service went away then

  ~Impl();
};

namespace {

// The service lets the device go before it closes its end of the connection: waiting for that
// end makes a close complete when it returns, so that an open right after it, another
// process's too, finds the device free. A service that keeps silent is waited for no longer
// than for a reply; late replies and what they carry are discarded.
void LetGo(int socket) {
  if (::shutdown(socket, SHUT_WR) != 0) return;
  const Deadline deadline(ServiceReplyMs());
  char discarded[256];
  for (;;) {
    pollfd p{socket, POLLIN, 0};
    if (::poll(&p, 1, deadline.PollMs()) <= 0) return;
    const ssize_t n = ::recv(socket, discarded, sizeof discarded, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
  }
}

// The service speaks only when asked, and a late reply leaves the socket readable: only its end
// of the connection tells that it is gone.
bool ServiceGone(int socket) {
  pollfd p{socket, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) != 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

uint32_t OpenRing(int socket, RecordRing& ring) {
  protocol::FrameHeader reply{};
  uint32_t recordSize = 0;
  Handle ringFd;
  const uint32_t received = AwaitReply(socket, 1, reply, &recordSize, sizeof recordSize, ringFd);
  if (received == ERROR_TIMEOUT) return ERROR_TIMEOUT;
  if (received != 0) return ERROR_FILE_NOT_FOUND;
  if (reply.code != 0) return reply.code;
  if (reply.length != sizeof recordSize || !ringFd) return ERROR_INVALID_DATA;
  // Only the two record layouts exist; anything else would break every read.
  if (recordSize != kMouseRecordSize && recordSize != kKeyboardRecordSize)
    return ERROR_INVALID_DATA;
  return RecordRing::Attach(std::move(ringFd), recordSize, ring);
}

uint32_t Connect(const std::string& name, Handle& socket, RecordRing& ring) {
  if (const uint32_t r = ConnectToInputService(socket); r != 0) {
    return r == ERROR_TIMEOUT ? r : ERROR_FILE_NOT_FOUND;
  }
  if (SendFrame(socket.Get(), protocol::kOpen, name.data(), static_cast<uint32_t>(name.size()), -1,
                1) != 0) {
    return ERROR_FILE_NOT_FOUND;
  }
  return OpenRing(socket.Get(), ring);
}

}  // namespace

DeviceFile::Impl::~Impl() {
  if (eventFd != 0) ServiceWatch::Instance().Remove(socket.Get());
  if (socket) LetGo(socket.Get());
}

DeviceFile::DeviceFile(DeviceFile&& other) noexcept : impl_(std::exchange(other.impl_, nullptr)) {}

DeviceFile& DeviceFile::operator=(DeviceFile&& other) noexcept {
  if (this != &other) {
    Close();
    impl_ = std::exchange(other.impl_, nullptr);
  }
  return *this;
}

DeviceFile::~DeviceFile() { Close(); }

uint32_t DeviceFile::Open(const std::string& name, DeviceFile& out) {
  // Composed in 256 bytes with its zero; a longer name is refused, never cut to another's.
  if (name.size() > protocol::kMaxOpenName) return ERROR_INVALID_NAME;
  Handle socket;
  RecordRing ring;
  if (const uint32_t r = Connect(name, socket, ring); r != 0) return r;
  out.Close();
  out.impl_ = new Impl();
  out.impl_->name = name;
  out.impl_->socket = std::move(socket);
  out.impl_->ring = std::move(ring);
  out.impl_->sequence = 1;
  return 0;
}

bool DeviceFile::IsOpen() const { return impl_ != nullptr; }

uint32_t DeviceFile::Read(void* buffer, uint32_t size, uint32_t& bytesRead) {
  bytesRead = 0;
  if (impl_ == nullptr) return ERROR_INVALID_HANDLE;
  RecordRing& ring = impl_->ring;
  const uint32_t count = ring.Pop(buffer, size / ring.RecordSize());
  bytesRead = count * ring.RecordSize();
  if (count != 0) return 0;
  if (ring.IsDead()) return ERROR_DEVICE_NOT_CONNECTED;
  if (impl_->lostSince || ServiceGone(impl_->socket.Get())) return Reopen();
  return 0;
}

// The service went away under the open: a restarted one is asked for the device again, and is
// told what the old one knew. Nothing to read meanwhile; 1167 once ReopenWindow() has passed.
uint32_t DeviceFile::Reopen() {
  const auto now = Clock::now();
  if (!impl_->lostSince) impl_->lostSince = now;
  Handle socket;
  RecordRing ring;
  if (Connect(impl_->name, socket, ring) == 0) {
    if (impl_->eventFd != 0) ServiceWatch::Instance().Remove(impl_->socket.Get());
    impl_->socket = std::move(socket);
    impl_->ring = std::move(ring);
    impl_->sequence = 1;
    if (Restore() == 0) {
      impl_->lostSince.reset();
      return 0;
    }
    impl_->socket = Handle();  // lets the device go for the next try
  }
  return now - *impl_->lostSince > ReopenWindow() ? ERROR_DEVICE_NOT_CONNECTED : 0;
}

uint32_t DeviceFile::Restore() {
  const int socket = impl_->socket.Get();
  const int32_t fd = impl_->eventFd;
  if (fd != 0) {
    if (const uint32_t r =
            Transact(socket, impl_->sequence, protocol::kSetEvent, &fd, sizeof fd, fd);
        r != 0) {
      return r;
    }
    ServiceWatch::Instance().Add(socket, fd);
  }
  const uint32_t mode = impl_->mode;
  return mode == 0 ? 0 : Transact(socket, impl_->sequence, protocol::kSetMode, &mode, sizeof mode);
}

uint32_t DeviceFile::SetEvent(int32_t fd) {
  if (fd != 0 && ::fcntl(fd, F_GETFD) < 0) return ERROR_INVALID_HANDLE;
  const int socket = impl_->socket.Get();
  if (impl_->eventFd != 0) ServiceWatch::Instance().Remove(socket);
  impl_->eventFd = 0;
  const uint32_t r =
      Transact(socket, impl_->sequence, protocol::kSetEvent, &fd, sizeof fd, fd == 0 ? -1 : fd);
  if (r != 0 || fd == 0) return r;
  impl_->eventFd = fd;
  ServiceWatch::Instance().Add(socket, fd);
  return 0;
}

uint32_t DeviceFile::Control(uint32_t code, const void* in, uint32_t inSize, void* out,
                             uint32_t outSize, uint32_t& returned) {
  returned = 0;
  if (impl_ == nullptr) return ERROR_INVALID_HANDLE;
  const int socket = impl_->socket.Get();
  switch (code) {
    case IOCTL_INPDEV_SET_EVENT: {
      int32_t fd = 0;
      if (inSize != sizeof fd) return ERROR_INVALID_DATA;
      std::memcpy(&fd, in, sizeof fd);
      return SetEvent(fd);
    }
    case IOCTL_INPDEV_GET_QUEUED: {
      const uint32_t queued = impl_->ring.Queued();
      if (outSize < sizeof queued) return ERROR_INVALID_DATA;
      std::memcpy(out, &queued, sizeof queued);
      returned = sizeof queued;
      return 0;
    }
    case IOCTL_INPDEV_SEND_WORD:
      if (inSize != 2) return ERROR_INVALID_DATA;
      return Transact(socket, impl_->sequence, protocol::kSendWord, in, inSize);
    case IOCTL_INPDEV_SET_MODE: {
      if (inSize != 4) return ERROR_INVALID_DATA;
      const uint32_t r = Transact(socket, impl_->sequence, protocol::kSetMode, in, inSize);
      if (r == 0) std::memcpy(&impl_->mode, in, sizeof impl_->mode);
      return r;
    }
    default:
      return ERROR_INVALID_DATA;
  }
}

uint32_t DeviceFile::Flush() {
  if (impl_ == nullptr) return ERROR_INVALID_HANDLE;
  // Dropping is the consumer's move of the read index: no round trip.
  impl_->ring.Drop();
  return 0;
}

void DeviceFile::Close() { delete std::exchange(impl_, nullptr); }

}  // namespace vorlix::platform
