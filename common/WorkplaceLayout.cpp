#include "common/WorkplaceLayout.h"

#include "common/SettingsKeys.h"
#include "platform/rdp/KeyboardLayouts.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/TRegistry.h"

namespace vorlix {

std::u16string WorkplaceLayout::ControlString() const {
  if (id == 0) return {};
  const std::string hex = platform::KeyboardLayoutId(id);
  return std::u16string(hex.begin(), hex.end());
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
