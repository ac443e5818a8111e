#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace vorlix {

// Runs another thread's actions on the thread of a QObject and waits for each, until Cancel:
// then the waiting caller returns at once, and so does every later one, so that the owner can
// join that thread without waiting for its own event loop.
class MainThreadCall {
 public:
  explicit MainThreadCall(QObject* context);

  // Runs `action` on the context's thread and returns its result; `cancelled` once Cancel was
  // called (the action then never starts, or its result is dropped).
  uint32_t Run(std::function<uint32_t()> action, uint32_t cancelled);
  void Cancel();

 private:
  // Shared with the queued actions, which may run after the waiter has gone.
  struct Shared {
    std::mutex lock;
    std::condition_variable done;
    bool cancelled = false;
    uint64_t finished = 0;  // the number of the last call that has run
    uint32_t result = 0;
  };

  QObject* context_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  uint64_t calls_ = 0;  // the caller's thread only
};

}  // namespace vorlix
