#include "drivers/EvdevBackend.h"

#include <sys/epoll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "drivers/SysfsInputNode.h"
#include "drivers/evdev/EvdevDeviceKind.h"

namespace vorlix::drivers {

namespace {

bool Watch(int epoll, int fd) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  return ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

}  // namespace

EvdevBackend::EvdevBackend(DeviceHub& hub, std::string sysfs)
    : hub_(hub), sysfs_(std::move(sysfs)) {
  hub_.SetListener(this);
}

EvdevBackend::~EvdevBackend() { hub_.SetListener(nullptr); }

int EvdevBackend::Start(const std::string& folder) {
  epoll_ = platform::Handle(::epoll_create1(EPOLL_CLOEXEC));
  if (!epoll_) return errno;
  if (const int error = hotplug_.Open(folder); error != 0) {
    std::fprintf(stderr, "vorlixinputd: no real devices, cannot watch %s: %s\n", folder.c_str(),
                 std::strerror(error));
    return 0;
  }
  Watch(epoll_.Get(), hotplug_.Fd());
  // In the kernel's order, so that two devices sharing a port get their names as before.
  std::vector<std::string> nodes;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.path().filename().string().starts_with("event")) nodes.push_back(entry.path());
  }
  std::ranges::sort(nodes, [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  for (const std::string& node : nodes) Add(node);
  return 0;
}

void EvdevBackend::OnReadable() {
  std::array<epoll_event, 16> ready;
  const int count = ::epoll_wait(epoll_.Get(), ready.data(), ready.size(), 0);
  for (int i = 0; i < count; ++i) {
    const int fd = ready[i].data.fd;
    if (fd == hotplug_.Fd()) {
      hotplug_.ReadChanges(
          [this](const std::string& node, bool added) { added ? Add(node) : Remove(node); });
      continue;
    }
    // An earlier event of this batch may have removed the node.
    const bool hungUp = (ready[i].events & (EPOLLHUP | EPOLLERR)) != 0;
    if (served_.contains(fd) && !groups_.Drain(fd, hungUp)) Forget(fd);
  }
}

void EvdevBackend::Add(const std::string& node) {
  for (const auto& [fd, served] : served_) {
    if (served->node == node) return;  // udev touches a node's attributes more than once
  }
  auto served = std::make_unique<Served>();
  served->node = node;
  // Nodes we may not open yet (udev grants access a little later) come back as a change.
  if (served->device.Open(node) != 0) return;
  const EvdevNode described = Describe(node, served->device);
  if (!described.keyboard && !described.mouse) return;
  const int fd = served->device.Fd();
  if (!Watch(epoll_.Get(), fd)) return;
  // Served before it is plugged: a device bound before it went away is grabbed as it comes.
  served_.emplace(fd, std::move(served));
  if (const uint32_t r = groups_.Add(fd, described); r != 0) {
    std::fprintf(stderr, "vorlixinputd: cannot serve %s (error %u)\n", node.c_str(), r);
    Forget(fd);
    return;
  }
  SyncGrab(fd);  // it may have joined a device in use
}

EvdevNode EvdevBackend::Describe(const std::string& node, const evdev::EvdevDevice& device) const {
  EvdevNode described;
  described.file = std::filesystem::path(node).filename();
  const auto& caps = device.Capabilities();
  described.keyboard = evdev::IsKeyboard(caps);
  described.mouse = evdev::IsMouse(caps);
  described.ps2 = !evdev::IsHid(caps);
  // A node sysfs does not know (a folder other than /dev/input) is described by the device.
  if (ReadSysfsInputNode(sysfs_, described.file, described.sysfs) != 0) {
    described.sysfs = {PrintableName(device.Name()), device.Phys(), device.Uniq(), "", ""};
  }
  return described;
}

void EvdevBackend::Remove(const std::string& node) {
  for (const auto& [fd, served] : served_) {
    if (served->node != node) continue;
    groups_.Remove(fd);
    Forget(fd);
    return;
  }
}

// Closing the node drops a grab along with it.
void EvdevBackend::Forget(int fd) {
  ::epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, fd, nullptr);
  served_.erase(fd);
}

void EvdevBackend::UseChanged(const std::string& name, bool) {
  for (const int fd : groups_.NodesOf(name)) SyncGrab(fd);
}

// A node the lamps cannot be written to (read-only, or it takes nothing now) keeps its lamps.
void EvdevBackend::LampsChanged(const std::string& name, uint16_t lamps) {
  for (const int fd : groups_.NodesOf(name)) evdev::WriteKeyboardLamps(fd, lamps);
}

void EvdevBackend::SyncGrab(int fd) {
  const auto served = served_.find(fd);
  if (served == served_.end()) return;
  const bool wanted = groups_.InUse(fd);
  if (served->second->grabbed == wanted) return;
  served->second->grabbed = wanted;
  served->second->device.SetGrabbed(wanted);
}

}  // namespace vorlix::drivers
