#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/ZephClntMain.h"
#include "common/PipeProtocol.h"
#include "platform/system/Pipe.h"
#include "tests/support/EventLoop.h"
#include "tests/support/InputServiceFixture.h"

namespace vorlix::test {

// Bytes waiting in a pipe.
inline int Queued(const platform::Handle& readEnd) {
  int bytes = -1;
  ::ioctl(readEnd.Get(), FIONREAD, &bytes);
  return bytes;
}

// A terminal window started as the manager starts it, with the test holding the manager's pipe
// ends; its CMD_READY has been read.
class ManagedWindowFixture : public InputServiceFixture {
 protected:
  void SetUp() override {
    InputServiceFixture::SetUp();
    ASSERT_EQ(platform::CreatePipe(false, commandRead_, commandWrite_), 0u);
    ASSERT_EQ(platform::CreatePipe(false, replyRead_, replyWrite_), 0u);
    window_.emplace(std::vector<std::string>{"1", "0", "800", "480", "640",
                                             std::to_string(commandRead_.Get()),
                                             std::to_string(replyWrite_.Get())});
    PipeMsg ready;
    size_t read = 0;
    ASSERT_EQ(platform::ReadWholeWithin(replyRead_.Get(), &ready, sizeof ready, read, 10000), 0u);
    ASSERT_EQ(ready.Command, CMD_READY);
  }
  void TearDown() override {
    window_.reset();
    InputServiceFixture::TearDown();
  }
  void Send(uint32_t command, uint32_t value = 0) {
    const PipeMsg request{command, value};
    size_t written = 0;
    ASSERT_EQ(platform::WriteWhole(commandWrite_.Get(), &request, sizeof request, written), 0u);
  }
  // The answer to a request, with the event loop running meanwhile for commands that run on
  // the window's own thread.
  PipeMsg Reply() {
    EXPECT_TRUE(RunEventsUntil([this] {
      pollfd ready{replyRead_.Get(), POLLIN, 0};
      return ::poll(&ready, 1, 0) == 1;
    })) << "no reply";
    PipeMsg reply{};
    size_t read = 0;
    EXPECT_EQ(platform::ReadWholeWithin(replyRead_.Get(), &reply, sizeof reply, read, 1000), 0u);
    return reply;
  }
  // Waits, without running the event loop, until the command thread has taken every request.
  bool Taken() const {
    for (int i = 0; i < 1000 && Queued(commandRead_) != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Queued(commandRead_) == 0;
  }

  platform::Handle commandRead_, commandWrite_, replyRead_, replyWrite_;
  std::optional<TTermWindow> window_;
};

}  // namespace vorlix::test
