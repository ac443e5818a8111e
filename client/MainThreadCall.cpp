#include "client/MainThreadCall.h"

#include <QMetaObject>
#include <QObject>

namespace vorlix {

MainThreadCall::MainThreadCall(QObject* context) : context_(context) {}

uint32_t MainThreadCall::Run(std::function<uint32_t()> action, uint32_t cancelled) {
  const uint64_t call = ++calls_;
  QMetaObject::invokeMethod(
      context_,
      [shared = shared_, action = std::move(action), call] {
        {
          std::lock_guard guard(shared->lock);
          if (shared->cancelled) return;
        }
        const uint32_t result = action();
        std::lock_guard guard(shared->lock);
        shared->result = result;
        shared->finished = call;
        shared->done.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock guard(shared_->lock);
  shared_->done.wait(guard, [&] { return shared_->cancelled || shared_->finished == call; });
  return shared_->cancelled ? cancelled : shared_->result;
}

void MainThreadCall::Cancel() {
  std::lock_guard guard(shared_->lock);
  shared_->cancelled = true;
  shared_->done.notify_all();
}

}  // namespace vorlix
