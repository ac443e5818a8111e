#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "inputdev/DeviceKind.h"
#include "platform/registry/RegistryKey.h"

namespace vorlix::test {

// Writes what the input service publishes about one kind, straight into the registry: the
// service key, its change key and the registered interfaces with their walk order. A write that
// fails throws, which fails the test that asked for it (and stops a benchmark's set-up).
class DeviceClasses {
 public:
  explicit DeviceClasses(DeviceKind kind) : traits_(TraitsOf(kind)) {}

  void InstallDriver() {
    Open(traits_.serviceKey);
    Open(traits_.changeKey);
  }

  // Registers the path (or updates it) with the given walk position, then signals the change.
  void Publish(const std::string& path, bool active, uint32_t order) {
    auto [it, added] = names_.try_emplace(path, "dev" + std::to_string(names_.size()));
    const auto key = Open(std::string("SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\") +
                          traits_.classGuid + "\\" + it->second);
    Check(key.WriteInteger("Order", order), "Order of " + path);
    Check(key.WriteInteger("Active", active ? 1 : 0), "Active of " + path);
    Check(key.WriteString("DevicePath", path), "DevicePath of " + path);
    Changed();
  }

  void Changed() { Check(Open(traits_.changeKey).WriteInteger("Seq", ++changes_), "Seq"); }

 private:
  static void Check(uint32_t error, const std::string& what) {
    if (error != 0) {
      throw std::runtime_error("registry: writing " + what + " failed with " +
                               std::to_string(error));
    }
  }
  static platform::RegistryKey Open(const std::string& path) {
    platform::RegistryKey key;
    Check(platform::RegistryKey::Open(path, platform::KeyAccess::Full, true, key), path);
    return key;
  }

  KindTraits traits_;
  std::map<std::string, std::string> names_;
  uint32_t changes_ = 0;
};

}  // namespace vorlix::test
