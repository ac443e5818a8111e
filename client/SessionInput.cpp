#include "client/SessionInput.h"

#include <cstring>

#include "client/CursorDrawing.h"
#include "client/StandardInput.h"
#include "inputdev/InputUnits.h"

namespace vorlix {

static_assert(kMaxInputUnits >= 1 + kMaxEventsPerUnit, "a mouse message's events fit");

SessionInput::SessionInput(CursorDrawing* drawing, ChannelSend toAgent, EventSend toServer)
    : drawing_(drawing), toAgent_(std::move(toAgent)), toServer_(std::move(toServer)) {}

void SessionInput::Start(bool standard) {
  const std::lock_guard lock(lock_);
  held_.Clear();
  standard_ = standard;
}

void SessionInput::SwitchToAgent() {
  std::unique_lock<std::mutex> cursor;
  if (drawing_ != nullptr) cursor = std::unique_lock(drawing_->Cursor.CursorLock);
  const std::lock_guard lock(lock_);
  if (!standard_) return;
  ReleaseKeysLocked();
  ReleaseButtonsLocked();
  standard_ = false;
}

void SessionInput::SendKeys(uint8_t* message, uint32_t count) {
  const std::lock_guard lock(lock_);
  SendKeysLocked(message, count);
}

void SessionInput::SendMouse(const uint8_t* unit) {
  const std::lock_guard lock(lock_);
  SendMouseLocked(unit);
}

void SessionInput::ReleaseKeys() {
  const std::lock_guard lock(lock_);
  ReleaseKeysLocked();
}

void SessionInput::ReleaseButtons() {
  if (drawing_ == nullptr) return;
  const std::lock_guard cursor(drawing_->Cursor.CursorLock);
  const std::lock_guard lock(lock_);
  ReleaseButtonsLocked();
}

void SessionInput::ReleaseAll() {
  ReleaseKeys();
  ReleaseButtons();
}

void SessionInput::SendKeysLocked(uint8_t* message, uint32_t count) {
  const uint8_t* units = message + sizeof(uint32_t);
  for (uint32_t i = 0; i < count; ++i) held_.Note(units + i * kInputUnitSize);
  if (standard_) {
    for (uint32_t i = 0; i < count; ++i) KeyUnitToEvents(units + i * kInputUnitSize, events_ + i);
    toServer_(events_, count);
    return;
  }
  const uint32_t sequence = drawing_ != nullptr ? drawing_->inputSequence.load() : 0;
  std::memcpy(message, &sequence, sizeof sequence);
  toAgent_(chInput, message, static_cast<uint16_t>(sizeof sequence + count * kInputUnitSize));
}

// The agent's message: sequence, the position unit, and the unit itself without its motion.
void SessionInput::SendMouseLocked(const uint8_t* unit) {
  const auto [x, y] = drawing_->Cursor.GetPosition();
  if (unit != nullptr) held_.Note(unit);
  if (standard_) {
    events_[0] = MoveEvent(x, y);
    const uint32_t count = unit != nullptr ? MouseUnitToEvents(unit, x, y, events_ + 1) : 0;
    toServer_(events_, 1 + count);
    return;
  }
  uint8_t payload[sizeof(uint32_t) + 2 * kInputUnitSize] = {};
  const uint32_t sequence = ++drawing_->inputSequence;
  uint8_t* position = payload + sizeof sequence;
  std::memcpy(payload, &sequence, sizeof sequence);
  WriteField<uint32_t>(position, kUnitType, kUnitTypeMouse);
  WriteField<int32_t>(position, kMouseDx, x);
  WriteField<int32_t>(position, kMouseDy, y);
  WriteField<uint32_t>(position, kMouseFlags, kPositionUnitFlags);
  size_t length = sizeof sequence + kInputUnitSize;
  if (unit != nullptr) {
    uint8_t* copy = position + kInputUnitSize;
    std::memcpy(copy, unit, kInputUnitSize);
    WriteField<int32_t>(copy, kMouseDx, 0);
    WriteField<int32_t>(copy, kMouseDy, 0);
    WriteField<uint32_t>(copy, kMouseFlags,
                         ReadField<uint32_t>(unit, kMouseFlags) & ~MOUSEEVENTF_MOVE);
    length += kInputUnitSize;
  }
  toAgent_(chInput, payload, static_cast<uint16_t>(length));
}

void SessionInput::ReleaseKeysLocked() {
  uint8_t* units = releases_ + sizeof(uint32_t);
  while (const uint32_t count = held_.TakeKeyReleases(units, kMaxInputUnits)) {
    SendKeysLocked(releases_, count);
  }
}

// Without a position no mouse input was sent, so no button is held.
void SessionInput::ReleaseButtonsLocked() {
  if (drawing_ == nullptr || drawing_->Cursor.GetPosition().first < 0) return;
  uint8_t* units = releases_ + sizeof(uint32_t);
  const uint32_t count = held_.TakeButtonReleases(units, kMaxInputUnits);
  for (uint32_t i = 0; i < count; ++i) SendMouseLocked(units + i * kInputUnitSize);
}

}  // namespace vorlix
