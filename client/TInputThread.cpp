#include "client/TInputThread.h"

#include <vector>

#include "client/CursorDrawing.h"

namespace vorlix {

namespace {

// The draw queue's event follows terminate, keyboard and mouse in the wait.
constexpr int kQueueEventIndex = 3;

}  // namespace

TInputThread::TInputThread(const platform::Event& kbdEvent, const platform::Event& mouEvent,
                           CursorDrawing* drawing)
    : kbdEvent_(kbdEvent), mouEvent_(mouEvent), drawing_(drawing), thread_([this] { Execute(); }) {}

TInputThread::~TInputThread() { TerminateAndWait(); }

void TInputThread::TerminateAndWait() {
  terminate_.Set();
  if (thread_.joinable()) thread_.join();
}

void TInputThread::Execute() {
  std::vector<const platform::Event*> events = {&terminate_, &kbdEvent_, &mouEvent_};
  if (drawing_ != nullptr) events.push_back(&drawing_->Queue.QueueEvent());
  for (;;) {
    const int signalled = platform::WaitAny(events, platform::kInfinite);
    if (signalled <= 0) return;  // terminate, or a wait that cannot work
    // The queue's event is reset by the flush that empties the queue.
    if (signalled < kQueueEventIndex) events[signalled]->ResetEvent();
    if (drawing_ != nullptr) FlushDrawQueue();
  }
}

}  // namespace vorlix
