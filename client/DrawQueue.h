#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "client/DrawJob.h"
#include "platform/system/Event.h"

namespace vorlix {

// First-in, first-out draw jobs from the control's drawing thread and the main thread to the
// input thread. QueueEvent is signalled exactly while jobs are queued. The queue has no limit:
// every deferred copy of the control is carried out in order. Its storage grows when it is full
// and is kept, so a running session queues without allocating.
class DrawQueue {
 public:
  DrawQueue();
  DrawQueue(const DrawQueue&) = delete;
  DrawQueue& operator=(const DrawQueue&) = delete;

  void Push(const DrawJob& job);
  // The oldest job; false when there is none.
  bool Pop(DrawJob& job);
  // Drops every queued job.
  void Clear();
  const platform::Event& QueueEvent() const { return queueEvent_; }

 private:
  void Grow();

  platform::Event queueEvent_{platform::Event::Reset::Manual};
  std::mutex QueueLock;
  std::vector<DrawJob> ring_;
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace vorlix
