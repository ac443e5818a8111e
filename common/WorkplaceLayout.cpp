#include "common/WorkplaceLayout.h"

#include <cstdio>

#include "common/SettingsKeys.h"
#include "platform/rdp/KeyboardLayouts.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/TRegistry.h"

namespace vorlix {

std::u16string WorkplaceLayout::ControlString() const {
  if (id == 0) return {};
  char hex[11];
  std::snprintf(hex, sizeof hex, "0x%08X", id);
  return std::u16string(hex, hex + 10);
}

WorkplaceLayout WorkplaceLayout::Read(const std::string& monitor) {
  WorkplaceLayout layout;
  platform::TRegistry reg(platform::KeyAccess::Read);
  if (monitor.empty() || !reg.OpenKeyReadOnly(kLayoutsKey)) return layout;
  layout.stored = reg.ValueExists(monitor);
  if (!layout.stored) return layout;
  try {
    layout.text = reg.ReadString(monitor);
    layout.id = platform::KeyboardLayoutOfText(layout.text);
  } catch (const platform::ERegistryException&) {
    // A value of another type names no layout.
  }
  return layout;
}

}  // namespace vorlix
