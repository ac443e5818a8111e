#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// What the input service hands a reader, byte for byte: the raw records it queues for a device
// handle, and the 28-byte input unit a reader turns each record into (the platform's INPUT
// record as its input-injection function takes it). Everything is little-endian, as the host.
namespace vorlix {

static_assert(std::endian::native == std::endian::little, "records are little-endian in memory");

// One byte in the input service's frames; running peers rely on these values.
enum class DeviceKind : uint8_t { kKeyboard = 0, kMouse = 1 };

// A device is opened by its path followed by this.
inline constexpr char kOpenNameSuffix[] = "edo";

struct RawMouseRecord {
  uint16_t unit = 0;
  uint16_t flags = 0;  // 0: relative motion
  uint16_t buttonFlags = 0;
  int16_t buttonData = 0;  // wheel delta, 120 per notch, when kMouseWheel is set
  uint32_t rawButtons = 0;
  int32_t lastX = 0;
  int32_t lastY = 0;
  uint32_t extra = 0;
};

struct RawKeyboardRecord {
  uint16_t unit = 0;
  uint16_t makeCode = 0;  // PC set-1 scan code
  uint16_t flags = 0;
  uint16_t reserved = 0;
  uint32_t extra = 0;
};

// Unit, flags, button flags and data, raw buttons, motion in x and y, extra: 24 bytes.
inline constexpr uint32_t kMouseRecordSize = sizeof(RawMouseRecord);
// Unit, make code, flags, reserved, extra: 12 bytes.
inline constexpr uint32_t kKeyboardRecordSize = sizeof(RawKeyboardRecord);
static_assert(kMouseRecordSize == 24 && kKeyboardRecordSize == 12);
static_assert(std::is_trivially_copyable_v<RawMouseRecord>);
static_assert(std::is_trivially_copyable_v<RawKeyboardRecord>);
static_assert(offsetof(RawMouseRecord, lastX) == 12 && offsetof(RawMouseRecord, extra) == 20);
static_assert(offsetof(RawKeyboardRecord, flags) == 4 && offsetof(RawKeyboardRecord, extra) == 8);

constexpr uint32_t RecordSize(DeviceKind kind) {
  return kind == DeviceKind::kMouse ? kMouseRecordSize : kKeyboardRecordSize;
}

// RawKeyboardRecord::flags
inline constexpr uint16_t kKeyBreak = 0x0001;
inline constexpr uint16_t kKeyE0 = 0x0002;
inline constexpr uint16_t kKeyE1 = 0x0004;

// One Pause press, E1 1D 45 E1 9D C5 in set 1, as four records; E1 marks the first of each half.
// The key sends its make and break codes at once on press and nothing on release.
inline constexpr std::array<RawKeyboardRecord, 4> kPausePress = {{
    {.makeCode = 0x1D, .flags = kKeyE1},
    {.makeCode = 0x45},
    {.makeCode = 0x1D, .flags = kKeyE1 | kKeyBreak},
    {.makeCode = 0x45, .flags = kKeyBreak},
}};

// RawMouseRecord::buttonFlags
inline constexpr uint16_t kMouseLeftDown = 0x0001;
inline constexpr uint16_t kMouseLeftUp = 0x0002;
inline constexpr uint16_t kMouseRightDown = 0x0004;
inline constexpr uint16_t kMouseRightUp = 0x0008;
inline constexpr uint16_t kMouseMiddleDown = 0x0010;
inline constexpr uint16_t kMouseMiddleUp = 0x0020;
inline constexpr uint16_t kMouseButton4Down = 0x0040;
inline constexpr uint16_t kMouseButton4Up = 0x0080;
inline constexpr uint16_t kMouseButton5Down = 0x0100;
inline constexpr uint16_t kMouseButton5Up = 0x0200;
inline constexpr uint16_t kMouseWheel = 0x0400;

// The input unit: a type word, then the mouse or keyboard part.
inline constexpr uint32_t kUnitSize = 28;
inline constexpr uint32_t kUnitTypeMouse = 0;
inline constexpr uint32_t kUnitTypeKeyboard = 1;

struct MouseInput {
  uint32_t type = kUnitTypeMouse;
  int32_t dx = 0;
  int32_t dy = 0;
  uint32_t mouseData = 0;
  uint32_t flags = 0;
  uint32_t time = 0;
  uint32_t extra = 0;
};

struct KeyboardInput {
  uint32_t type = kUnitTypeKeyboard;
  uint16_t vk = 0;
  uint16_t scan = 0;
  uint32_t flags = 0;
  uint32_t time = 0;
  uint32_t extra = 0;
  uint8_t padding[8] = {};  // the mouse part is the longer one
};
static_assert(sizeof(MouseInput) == kUnitSize && sizeof(KeyboardInput) == kUnitSize);
static_assert(std::is_trivially_copyable_v<MouseInput>);
static_assert(std::is_trivially_copyable_v<KeyboardInput>);

// Byte offsets of the unit fields.
inline constexpr uint32_t kUnitType = offsetof(MouseInput, type);
inline constexpr uint32_t kMouseDx = offsetof(MouseInput, dx);
inline constexpr uint32_t kMouseDy = offsetof(MouseInput, dy);
inline constexpr uint32_t kMouseData = offsetof(MouseInput, mouseData);
inline constexpr uint32_t kMouseFlags = offsetof(MouseInput, flags);
inline constexpr uint32_t kMouseExtra = offsetof(MouseInput, extra);
inline constexpr uint32_t kKeyVk = offsetof(KeyboardInput, vk);
inline constexpr uint32_t kKeyScan = offsetof(KeyboardInput, scan);
inline constexpr uint32_t kKeyFlags = offsetof(KeyboardInput, flags);
inline constexpr uint32_t kKeyExtra = offsetof(KeyboardInput, extra);
static_assert(kMouseDx == 4 && kMouseDy == 8 && kMouseData == 12 && kMouseFlags == 16 &&
              offsetof(MouseInput, time) == 20 && kMouseExtra == 24);
static_assert(kKeyVk == 4 && kKeyScan == 6 && kKeyFlags == 8 &&
              offsetof(KeyboardInput, time) == 12 && kKeyExtra == 16);

// KeyboardInput::flags
inline constexpr uint32_t KEYEVENTF_EXTENDEDKEY = 0x0001;
inline constexpr uint32_t KEYEVENTF_KEYUP = 0x0002;
inline constexpr uint32_t KEYEVENTF_SCANCODE = 0x0008;

// MouseInput::flags
inline constexpr uint32_t MOUSEEVENTF_MOVE = 0x0001;
inline constexpr uint32_t MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr uint32_t MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr uint32_t MOUSEEVENTF_RIGHTDOWN = 0x0008;
inline constexpr uint32_t MOUSEEVENTF_RIGHTUP = 0x0010;
inline constexpr uint32_t MOUSEEVENTF_MIDDLEDOWN = 0x0020;
inline constexpr uint32_t MOUSEEVENTF_MIDDLEUP = 0x0040;
inline constexpr uint32_t MOUSEEVENTF_XDOWN = 0x0080;
inline constexpr uint32_t MOUSEEVENTF_XUP = 0x0100;
inline constexpr uint32_t MOUSEEVENTF_WHEEL = 0x0800;

// MouseInput::mouseData with an X button flag: which one.
inline constexpr uint32_t XBUTTON1 = 1;
inline constexpr uint32_t XBUTTON2 = 2;

// A field of a unit or raw record at a byte offset, as a host integer.
template <typename T>
T ReadField(const uint8_t* at, uint32_t offset) {
  T value;
  std::memcpy(&value, at + offset, sizeof value);
  return value;
}

// Sets a field of a unit or raw record at a byte offset.
template <typename T>
void WriteField(uint8_t* at, uint32_t offset, T value) {
  std::memcpy(at + offset, &value, sizeof value);
}

}  // namespace vorlix
