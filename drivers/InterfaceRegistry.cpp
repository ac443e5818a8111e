#include "drivers/InterfaceRegistry.h"

#include <algorithm>
#include <string_view>

#include "platform/devices/DeviceInterfaces.h"
#include "platform/registry/RegistryKey.h"
#include "platform/system/ErrorNumbers.h"

namespace vorlix::drivers {

using platform::KeyAccess;
using platform::RegistryKey;

namespace {

std::string ServiceKey(InterfaceRegistry::Kind kind) {
  return std::string("SYSTEM\\CurrentControlSet\\Services\\") +
         (kind == InterfaceRegistry::Kind::kMouse ? "movorlix" : "kbvorlix");
}

std::string ClassKey(InterfaceRegistry::Kind kind) {
  return std::string("SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\") +
         (kind == InterfaceRegistry::Kind::kMouse ? platform::kMouseClassGuid
                                                  : platform::kKeyboardClassGuid);
}

// The original platform's key name for an interface: its path with '\' made '#'.
std::string InterfaceKey(InterfaceRegistry::Kind kind, std::string path) {
  std::replace(path.begin(), path.end(), '\\', '#');
  return ClassKey(kind) + "\\" + path;
}

// Key names ignore case, device names do not: a path whose plain key holds another path (one
// differing only in case) goes under this one, where each capital is '^' and its small letter.
// No path holds '^', so no two paths share it.
std::string CaseKey(InterfaceRegistry::Kind kind, const std::string& path) {
  std::string marked;
  for (const char c : path) {
    if (c >= 'A' && c <= 'Z') {
      marked += '^';
      marked += static_cast<char>(c - 'A' + 'a');
    } else {
      marked += c;
    }
  }
  return InterfaceKey(kind, marked);
}

// Opens the path's key if it is registered: under its plain name unless that holds another path.
// False when it is not, with `keyPath` where to register it.
bool OpenRegistered(InterfaceRegistry::Kind kind, const std::string& path, RegistryKey& key,
                    std::string& keyPath) {
  for (const std::string& candidate : {InterfaceKey(kind, path), CaseKey(kind, path)}) {
    keyPath = candidate;
    if (RegistryKey::Open(candidate, KeyAccess::Full, false, key) != 0) return false;
    std::string stored;
    // A key without its path yet is one whose registration did not finish: ours to finish.
    if (key.ReadString("DevicePath", stored) != 0 || stored == path) return true;
    key.Close();
  }
  return false;
}

}  // namespace

uint32_t InterfaceRegistry::Start() {
  for (const Kind kind : {Kind::kKeyboard, Kind::kMouse}) {
    RegistryKey key;
    if (const uint32_t r =
            RegistryKey::Open(ServiceKey(kind) + "\\Enum", KeyAccess::Full, true, key);
        r != 0) {
      return r;
    }
    if (const uint32_t r = DeactivateAll(kind); r != 0) return r;
    if (const uint32_t r = RewriteEnum(kind, {}); r != 0) return r;
  }
  return 0;
}

uint32_t InterfaceRegistry::DeactivateAll(Kind kind) {
  RegistryKey classKey;
  if (const uint32_t r = RegistryKey::Open(ClassKey(kind), KeyAccess::Full, true, classKey);
      r != 0) {
    return r;
  }
  std::vector<std::string> names;
  classKey.SubkeyNames(names);
  for (const std::string& name : names) {
    RegistryKey key;
    if (RegistryKey::Open(ClassKey(kind) + "\\" + name, KeyAccess::Full, false, key) != 0) continue;
    uint32_t order = 0;
    if (key.ReadInteger("Order", order) == 0) {
      NextOrder(kind) = std::max(NextOrder(kind), order + 1);
    }
    key.WriteInteger("Active", 0);
    key.WriteInteger("Lamps", 0);
  }
  return 0;
}

uint32_t InterfaceRegistry::SetActive(Kind kind, const std::string& path, bool active) {
  RegistryKey key;
  std::string keyPath;
  const bool known = OpenRegistered(kind, path, key, keyPath);
  if (!known) {
    if (const uint32_t r = RegistryKey::Open(keyPath, KeyAccess::Full, true, key); r != 0) {
      return r;
    }
    key.WriteInteger("Order", NextOrder(kind)++);
  }
  if (const uint32_t r = key.WriteInteger("Active", active ? 1 : 0); r != 0) return r;
  // Nothing has set the lamps of a device that just came or went.
  key.WriteInteger("Lamps", 0);
  // Written last: readers skip an interface that has no path yet, also one whose registration
  // an earlier run did not finish.
  std::string stored;
  if (known && key.ReadString("DevicePath", stored) == 0) return 0;
  return key.WriteString("DevicePath", path);
}

uint32_t InterfaceRegistry::Describe(Kind kind, const std::string& path,
                                     const DeviceDescription& description) {
  RegistryKey key;
  std::string keyPath;
  if (!OpenRegistered(kind, path, key, keyPath)) return ERROR_FILE_NOT_FOUND;
  std::string formerPaths;
  for (const std::string& former : description.formerPaths) {
    if (!formerPaths.empty()) formerPaths += platform::kFormerPathSeparator;
    formerPaths += former;
  }
  if (const uint32_t r = key.WriteString("FriendlyName", description.name); r != 0) return r;
  if (const uint32_t r = key.WriteString("UsbBus", description.bus); r != 0) return r;
  if (const uint32_t r = key.WriteString("UsbPort", description.port); r != 0) return r;
  return key.WriteString("FormerPaths", formerPaths);
}

uint32_t InterfaceRegistry::SetLamps(Kind kind, const std::string& path, uint16_t lamps) {
  RegistryKey key;
  std::string keyPath;
  if (!OpenRegistered(kind, path, key, keyPath)) return ERROR_FILE_NOT_FOUND;
  return key.WriteInteger("Lamps", lamps);
}

uint32_t InterfaceRegistry::RewriteEnum(Kind kind, const std::vector<std::string>& presentPaths) {
  RegistryKey key;
  if (const uint32_t r = RegistryKey::Open(ServiceKey(kind) + "\\Enum", KeyAccess::Full, true, key);
      r != 0) {
    return r;
  }
  std::vector<std::string> names;
  key.ValueNames(names);
  for (const std::string& name : names) {
    if (name != "Count") key.DeleteValue(name);
  }
  for (size_t i = 0; i < presentPaths.size(); ++i) {
    key.WriteString(std::to_string(i), presentPaths[i]);
  }
  return key.WriteInteger("Count", static_cast<uint32_t>(presentPaths.size()));
}

}  // namespace vorlix::drivers
