#include "platform/system/Event.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "tests/support/ChildExit.h"

namespace vorlix::platform {
namespace {

constexpr uint32_t kQuiet = 50;

TEST(Event, ManualResetStaysSetForEveryWaitUntilReset) {
  Event event(Event::Reset::Manual, true);
  const Event* events[] = {&event};
  EXPECT_EQ(WaitAny(events, kQuiet), 0);
  EXPECT_EQ(WaitAny(events, kQuiet), 0);
  EXPECT_TRUE(event.IsSet());
  event.ResetEvent();
  EXPECT_FALSE(event.IsSet());
  EXPECT_EQ(WaitAny(events, kQuiet), kWaitTimeout);
}

TEST(Event, AutoResetReleasesOneWaitPerSet) {
  Event event(Event::Reset::Auto);
  const Event* events[] = {&event};
  event.Set();
  event.Set();  // not counted: a set event stays simply set
  EXPECT_EQ(WaitAny(events, kQuiet), 0);
  EXPECT_EQ(WaitAny(events, kQuiet), kWaitTimeout);
}

TEST(Event, WaitAnyNamesTheFirstSetEventAndTellsFailureFromTimeOut) {
  Event a, b, c;
  c.Set();
  b.Set();
  const Event* events[] = {&a, &b, &c};
  EXPECT_EQ(WaitAny(events, kQuiet), 1);

  Event none(Handle{}, Event::Reset::Manual);
  const Event* broken[] = {&a, &none};
  EXPECT_EQ(WaitAny(broken, kQuiet), kWaitFailed);
  EXPECT_EQ(WaitAny({}, kQuiet), kWaitFailed);
}

TEST(Event, SetFromAnotherThreadEndsAnEndlessWait) {
  // The endless wait runs on a thread of its own, so that a wait that misses the set fails the
  // test; that thread is then left behind with what it uses.
  const auto event = std::make_shared<Event>(Event::Reset::Auto);
  std::packaged_task<int()> wait([event] {
    const Event* events[] = {event.get()};
    return WaitAny(events, kInfinite);
  });
  std::future<int> waited = wait.get_future();
  std::thread waiter(std::move(wait));
  std::thread setter([event] { event->Set(); });
  setter.join();
  if (waited.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    waiter.detach();
    FAIL() << "the set did not end the endless wait within 10 s";
  }
  waiter.join();
  EXPECT_EQ(waited.get(), 0);
}

TEST(Event, AnotherProcessHoldingTheDescriptorCanSetIt) {
  Event event;
  const pid_t child = ::fork();
  if (child == 0) {
    Event(Handle(event.Fd()), Event::Reset::Manual).Set();
    _exit(0);
  }
  const Event* events[] = {&event};
  EXPECT_EQ(WaitAny(events, 10000), 0);
  EXPECT_EQ(vorlix::test::ChildExitCode(child), 0);
}

}  // namespace
}  // namespace vorlix::platform
