#include "client/DrawQueue.h"

namespace vorlix {

namespace {

// Enough for the copies of several frames queued while a flush runs.
constexpr size_t kInitialCapacity = 256;

}  // namespace

DrawQueue::DrawQueue() : ring_(kInitialCapacity) {}

// The event changes only when the queue turns non-empty or empty, which saves the control's
// thread a system call on most display copies.
void DrawQueue::Push(const DrawJob& job) {
  const std::lock_guard lock(QueueLock);
  if (count_ == ring_.size()) Grow();
  ring_[(head_ + count_) % ring_.size()] = job;
  if (++count_ == 1) queueEvent_.Set();
}

bool DrawQueue::Pop(DrawJob& job) {
  const std::lock_guard lock(QueueLock);
  const bool taken = count_ > 0;
  if (taken) {
    job = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --count_;
  }
  if (count_ == 0) queueEvent_.ResetEvent();
  return taken;
}

void DrawQueue::Clear() {
  const std::lock_guard lock(QueueLock);
  head_ = 0;
  count_ = 0;
  queueEvent_.ResetEvent();
}

void DrawQueue::Grow() {
  std::vector<DrawJob> larger(ring_.size() * 2);
  for (size_t i = 0; i < count_; ++i) larger[i] = ring_[(head_ + i) % ring_.size()];
  ring_.swap(larger);
  head_ = 0;
}

}  // namespace vorlix
