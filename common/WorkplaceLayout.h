#pragma once

#include <cstdint>
#include <string>

namespace vorlix {

// A workplace's keyboard layout: the text stored for its monitor under "Layouts" and the RDP
// layout id it names.
struct WorkplaceLayout {
  bool stored = false;
  std::string text;  // empty also when the value is not text
  uint32_t id = 0;   // 0 when nothing is stored or the value names no layout

  // Stored, but no layout FreeRDP knows: the console's layout is used and the grid says why.
  bool Unknown() const { return stored && id == 0; }
  // The control's KeyboardLayoutString: "0x00000407", or empty for the console's own layout.
  std::u16string ControlString() const;

  // The value of `monitor` (its device name); a value that cannot be read counts as none.
  static WorkplaceLayout Read(const std::string& monitor);
};

}  // namespace vorlix
