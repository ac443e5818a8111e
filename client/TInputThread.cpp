#include "client/TInputThread.h"

#include <cstring>

#include "client/ConnectionState.h"
#include "client/CursorDrawing.h"
#include "common/ChannelProtocol.h"
#include "inputdev/InputUnits.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/system/ThreadPriority.h"

namespace vorlix {

namespace {

constexpr uint32_t kPassMs = 200;
static_assert(kInputUnitSize == kUnitSize, "the channel carries the device layer's units");
// The wait set, in this order; terminate ends a wait at once.
enum WaitIndex { kMouseEvent = 0, kKeyboardEvent = 1, kQueueEvent = 2, kTerminate = 3 };

bool IsUp(int8_t state) { return state == CONNECTED || state == LOGGEDON; }

// Reads what `device` holds into `buffer` behind its sequence word; the number of units. The
// event is reset before the read, so what arrives meanwhile wakes the next pass. A full read may
// have left units behind, which no new signal would announce (a burst is signalled once): the
// event is set again for the next pass to read on. A read that finds nothing is no fault (the
// units of a second signal may have come with the first); only a failing read closes the device,
// which the next pass opens again.
template <class Device>
uint32_t TakeUnits(Device& device, const platform::Event& event, uint8_t* buffer) {
  event.ResetEvent();
  uint32_t count = 0;
  const uint32_t result = device.Read(kMaxInputUnits, buffer + sizeof(uint32_t), 0, count);
  if (count == kMaxInputUnits) event.Set();
  if (count == 0 && result != 0 && result != ERROR_TIMEOUT) device.Close();
  return count;
}

}  // namespace

TInputThread::TInputThread(InputSeat seat, CursorDrawing* drawing)
    : seat_(std::move(seat)), drawing_(drawing), thread_([this] { Execute(); }) {}

TInputThread::~TInputThread() { TerminateAndWait(); }

void TInputThread::TerminateAndWait() {
  terminate_.Set();
  if (thread_.joinable()) thread_.join();
}

void TInputThread::Execute() {
  while (!terminate_.IsSet()) {
    const bool active = IsUp(seat_.state);
    if (active != Active) {
      platform::SetThreadTimeCritical(active);
      Active = active;
    }
    if (active) {
      ActivePass();
    } else {
      Pause(kPassMs);
    }
  }
  if (Active) platform::SetThreadTimeCritical(false);
}

void TInputThread::ActivePass() {
  OpenDevices();
  const platform::Event& queue = drawing_ != nullptr ? drawing_->Queue.QueueEvent() : noQueue_;
  const platform::Event* events[] = {&seat_.mouEvent, &seat_.kbdEvent, &queue, &terminate_};
  switch (platform::WaitAny(events, kPassMs)) {
    case kMouseEvent:
      ReadMouse();
      return;
    case kKeyboardEvent:
      ReadKeyboard();
      return;
    case kQueueEvent:
    case platform::kWaitTimeout:
      FlushDrawQueue();
      return;
    case kTerminate:
      return;
    default:
      // A broken wait must not make the loop spin.
      FlushDrawQueue();
      Pause(kPassMs);
      return;
  }
}

// Failures are tried again on the next pass. A device whose event cannot be attached would never
// wake this thread: it is closed, so that the next pass opens it afresh.
void TInputThread::OpenDevices() {
  const MutexLock lock(seat_.deviceLock);
  OpenDevice(seat_.mou, seat_.mouId, seat_.mouEvent);
  OpenDevice(seat_.kbd, seat_.kbdId, seat_.kbdEvent);
}

template <class Device>
void TInputThread::OpenDevice(Device& device, int32_t id, const platform::Event& event) {
  if (device.IsOpen() || device.OpenById(id) != 0) return;
  if (device.AttachEvent(&event) != 0) device.Close();
}

void TInputThread::ReadMouse() {
  bool open = false;
  const uint32_t count = TakeUnitsLocked(seat_.mou, seat_.mouEvent, open);
  if (count > 0) ForwardMouseUnits(seat_.inputBuffer + sizeof(uint32_t), count);
  if (!open) seat_.input.ReleaseButtons();
}

// Keyboard units go to the session as read.
void TInputThread::ReadKeyboard() {
  bool open = false;
  const uint32_t count = TakeUnitsLocked(seat_.kbd, seat_.kbdEvent, open);
  if (count > 0) seat_.input.SendKeys(seat_.inputBuffer, count);
  if (!open) seat_.input.ReleaseKeys();
}

template <class Device>
uint32_t TInputThread::TakeUnitsLocked(Device& device, const platform::Event& event, bool& open) {
  const MutexLock lock(seat_.deviceLock);
  const uint32_t count = TakeUnits(device, event, seat_.inputBuffer);
  open = device.IsOpen();
  return count;
}

// The messages are taken under CursorLock, so that the positions sent are the ones drawn, and sent
// after it, in order, under the input's SendLock.
void TInputThread::ForwardMouseUnits(const uint8_t* units, uint32_t count) {
  if (drawing_ == nullptr || count == 0) return;
  const MutexLock order(seat_.input.SendLock);
  const uint32_t messages = MoveCursor(units, count);
  seat_.input.SendMouse(mouseMessages_, messages);
}

uint32_t TInputThread::MoveCursor(const uint8_t* units, uint32_t count) {
  const MutexLock lock(drawing_->Cursor.CursorLock);
  SoftCursor& cursor = drawing_->Cursor;
  // The analysis does not follow the reference.
  cursor.CursorLock.AssertHeld();
  if (cursor.GetPosition().first < 0) return 0;
  uint32_t messages = 0;
  bool moved = false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* unit = units + i * kInputUnitSize;
    const auto flags = ReadField<uint32_t>(unit, kMouseFlags);
    const auto dx = ReadField<int32_t>(unit, kMouseDx);
    const auto dy = ReadField<int32_t>(unit, kMouseDy);
    if ((flags & MOUSEEVENTF_MOVE) != 0 && (dx != 0 || dy != 0)) {
      cursor.MoveBy(dx, dy);
      moved = true;
    }
    const bool hasButtonOrWheel = (flags & ~MOUSEEVENTF_MOVE) != 0;
    if (hasButtonOrWheel || i == count - 1) {
      mouseMessages_[messages++] =
          seat_.input.TakeMouseMessage(*drawing_, hasButtonOrWheel ? unit : nullptr);
    }
  }
  DrawJob job;
  if (moved && cursor.CollectJob(job)) drawing_->Queue.Push(job);
  return messages;
}

void TInputThread::Pause(uint32_t ms) const {
  const platform::Event* events[] = {&terminate_};
  platform::WaitAny(events, ms);
}

}  // namespace vorlix
