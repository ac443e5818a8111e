// The terminal window owns its command thread: closing or destroying the window stops it, even
// while a manager's command waits for the window's own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/ZephClntMain.h"
#include "common/PipeProtocol.h"
#include "platform/system/Pipe.h"
#include "tests/client/ManagedWindowFixture.h"
#include "tests/support/EventLoop.h"

namespace vorlix {
namespace {

using namespace std::chrono_literals;

// Ends the test program with `what` unless disarmed within ten seconds: a join that never ends
// on the GUI thread would otherwise hang the run without a word.
class Watchdog {
 public:
  explicit Watchdog(const char* what)
      : thread_([this, what] {
          std::unique_lock guard(lock_);
          if (!disarmed_.wait_for(guard, 10s, [this] { return done_; })) {
            std::fprintf(stderr, "%s did not end within 10 s\n", what);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard guard(lock_);
      done_ = true;
    }
    disarmed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex lock_;
  std::condition_variable disarmed_;
  bool done_ = false;
  std::thread thread_;
};

using TermWindowLifetime = test::ManagedWindowFixture;

TEST_F(TermWindowLifetime, DestroyingTheWindowStopsACommandThreadWaitingForIt) {
  Send(CMD_CONNECT);
  ASSERT_TRUE(Taken()) << "the command thread never read the request";
  {
    const Watchdog watchdog("destroying the window while a command waits for it");
    window_.reset();
  }
  test::RunEventsUntil([] { return false; }, 200ms);
  EXPECT_EQ(test::Queued(replyRead_), 0) << "the command was never run, so never answered";
  Send(CMD_GET_STATE);
  EXPECT_EQ(test::Queued(commandRead_), 8) << "nobody reads the pipe once the window is gone";
}

TEST_F(TermWindowLifetime, AManagersClientClosesOnlyOnceItsPipeHasEnded) {
  window_->show();
  EXPECT_FALSE(window_->close()) << "the manager's pipe still runs";
  Send(CMD_GET_STATE);
  PipeMsg reply;
  size_t read = 0;
  ASSERT_EQ(platform::ReadWholeWithin(replyRead_.Get(), &reply, sizeof reply, read, 10000), 0u);
  EXPECT_EQ(reply.Value, static_cast<uint32_t>(DISCONNECTED));

  commandWrite_.Reset();
  ASSERT_TRUE(test::RunEventsUntil([this] { return window_->FormCloseQuery(); }))
      << "the pipe's end makes the client closable";
  const Watchdog watchdog("closing the window");
  EXPECT_TRUE(window_->close());
}

}  // namespace
}  // namespace vorlix
