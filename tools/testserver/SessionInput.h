#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "agent/AgentMessages.h"

namespace vorlix::testserver {

// What a session makes of the client's chInput: position units move its pointer, button flags
// press and release buttons, the wheel turns and key units arrive.
class SessionInput {
 public:
  // Bits of HeldButtons().
  static constexpr uint32_t kLeft = 0x1;
  static constexpr uint32_t kRight = 0x2;
  static constexpr uint32_t kMiddle = 0x4;
  static constexpr uint32_t kX1 = 0x8;
  static constexpr uint32_t kX2 = 0x10;
  // The newest keys are kept, so a long session cannot grow the list without end.
  static constexpr size_t kMaxKeys = 4096;

  struct Key {
    uint16_t vk = 0;
    uint16_t scan = 0;
    uint32_t flags = 0;
    bool operator==(const Key&) const = default;
  };

  // Applies a chInput's units in order, skipping those of an unknown type. For one that held a
  // mouse unit, the cursor state that answers it; nothing for keyboard input, for any other
  // message and for a malformed chInput, which changes nothing.
  std::optional<agent::CursorPosition> Apply(std::string_view message);
  void MoveTo(int32_t x, int32_t y);

  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }
  uint32_t HeldButtons() const { return held_; }
  // The sum of all wheel deltas, wrapping as a 32-bit word.
  int32_t Wheel() const { return wheel_; }
  const std::deque<Key>& Keys() const { return keys_; }

 private:
  void ApplyMouse(const agent::MouseUnit& unit);
  void ApplyButtons(uint32_t flags, uint32_t mouseData);
  void ApplyKey(const agent::KeyUnit& unit);

  int32_t x_ = 0;
  int32_t y_ = 0;
  uint32_t held_ = 0;
  int32_t wheel_ = 0;
  std::deque<Key> keys_;
};

}  // namespace vorlix::testserver
