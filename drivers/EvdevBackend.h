#pragma once

#include <map>
#include <memory>
#include <string>

#include "drivers/DeviceHub.h"
#include "drivers/DeviceUseListener.h"
#include "drivers/EvdevNodeGroups.h"
#include "drivers/evdev/EvdevDevice.h"
#include "drivers/evdev/EvdevHotplug.h"
#include "platform/system/Handle.h"

namespace vorlix::drivers {

// Serves the keyboards and mice among the event nodes of a folder (/dev/input), following them
// as they come and go, described by the sysfs tree at `sysfs` (/sys). A node is grabbed while a
// device it feeds is in use, so that the local desktop does not see input meant for a workplace.
class EvdevBackend : public DeviceUseListener {
 public:
  EvdevBackend(DeviceHub& hub, std::string sysfs);
  ~EvdevBackend() override;
  EvdevBackend(const EvdevBackend&) = delete;
  EvdevBackend& operator=(const EvdevBackend&) = delete;

  // Plugs the devices found now. A folder that cannot be watched leaves the backend without
  // devices, with a note on stderr; only a failing epoll instance is an error (errno value).
  int Start(const std::string& folder);
  // Poll this for readability, then call OnReadable.
  int Fd() const { return epoll_.Get(); }
  void OnReadable();

  void UseChanged(const std::string& name, bool inUse) override;
  void LampsChanged(const std::string& name, uint16_t lamps) override;

 private:
  struct Served {
    std::string node;
    evdev::EvdevDevice device;
    bool grabbed = false;
  };

  void Add(const std::string& node);
  EvdevNode Describe(const std::string& node, const evdev::EvdevDevice& device) const;
  void Remove(const std::string& node);
  void Forget(int fd);
  void SyncGrab(int fd);

  DeviceHub& hub_;
  const std::string sysfs_;
  platform::Handle epoll_;
  evdev::EvdevHotplug hotplug_;
  std::map<int, std::unique_ptr<Served>> served_;  // by descriptor
  EvdevNodeGroups groups_{hub_};
};

}  // namespace vorlix::drivers
