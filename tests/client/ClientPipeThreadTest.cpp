#include "client/TClientPipeThread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "common/AudioOutcome.h"
#include "common/ResultCodes.h"
#include "platform/system/Pipe.h"

namespace vorlix {
namespace {

using platform::Handle;

// Records what the command thread asked of the window.
class FakeWindow : public PipeCommandTarget {
 public:
  int8_t State() const override { return state; }
  uint32_t Audio() const override { return kAudioSinkGone; }
  void AppendSymbols(uint32_t packed) override {
    appended.push_back(packed);
    appendedOn = std::this_thread::get_id();
  }
  uint32_t RunOnMain(uint32_t command, uint32_t value) override {
    onMain.push_back({command, value});
    return 0x1234;
  }
  void PipeEnded() override { ended.set_value(); }

  int8_t state = 2;
  std::vector<uint32_t> appended;
  std::thread::id appendedOn;
  std::vector<PipeMsg> onMain;
  std::promise<void> ended;
};

TEST(ClientPipeThread, EachCommandIsAnsweredWhereItBelongs) {
  const struct {
    uint32_t command, value, result;
    bool main;
  } cases[] = {
      {CMD_GET_STATE, 0, 2, false},
      {CMD_MOUSE_SYMBOLS, 0x00414243, 0, false},
      {CMD_MOUSE_SYMBOLS, 0, 0x1234, true},
      {CMD_SET_DEVICES, 0x00030002, 0x1234, true},
      {CMD_PROMPT_LOGIN, 0, 0x1234, true},
      {CMD_QUIT, 0, 0, false},
      {0, 0, E_PIPE_UNKNOWN_COMMAND, false},
      {5, 0, E_PIPE_UNKNOWN_COMMAND, false},
      {9, 0, E_PIPE_UNKNOWN_COMMAND, false},
      {CMD_READY, 0, E_PIPE_UNKNOWN_COMMAND, false},
      {CMD_GET_AUDIO, 0, kAudioSinkGone, false},
      {16, 0, E_PIPE_UNKNOWN_COMMAND, false},
  };
  for (const auto& c : cases) {
    FakeWindow window;
    bool quit = false;
    const PipeMsg reply = TClientPipeThread::Serve({c.command, c.value}, window, quit);
    EXPECT_EQ(reply.Command, c.command);
    EXPECT_EQ(reply.Value, c.result) << c.command;
    EXPECT_EQ(window.onMain.size(), c.main ? 1u : 0u) << c.command;
    EXPECT_EQ(quit, c.command == CMD_QUIT);
  }
}

TEST(ClientPipeThread, StateIsSignExtended) {
  FakeWindow window;
  window.state = -1;
  bool quit = false;
  EXPECT_EQ(TClientPipeThread::Serve({CMD_GET_STATE, 0}, window, quit).Value, 0xFFFFFFFFu);
}

// Runs `action` and ends the whole test program with `what` when it has not returned in time: a
// join that never ends would otherwise hang the run without a word.
void EndsWithinDeadline(std::function<void()> action, const char* what) {
  std::packaged_task<void()> task(std::move(action));
  auto done = task.get_future();
  std::thread(std::move(task)).detach();
  if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    std::fprintf(stderr, "%s did not return within 10 s\n", what);
    std::abort();
  }
}

// Bytes waiting in a pipe.
int Queued(const Handle& readEnd) {
  int bytes = -1;
  ::ioctl(readEnd.Get(), FIONREAD, &bytes);
  return bytes;
}

// The manager's side of a running command thread.
class ClientPipeThreadRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(platform::CreatePipe(false, commandRead_, commandWrite_), 0u);
    ASSERT_EQ(platform::CreatePipe(false, replyRead_, replyWrite_), 0u);
    thread_.emplace(commandRead_.Get(), replyWrite_.Get(), window_);
  }
  void Send(uint32_t command, uint32_t value = 0) {
    const PipeMsg request{command, value};
    size_t written = 0;
    ASSERT_EQ(platform::WriteWhole(commandWrite_.Get(), &request, sizeof request, written), 0u);
  }
  PipeMsg Reply() {
    PipeMsg reply;
    size_t read = 0;
    EXPECT_EQ(platform::ReadWholeWithin(replyRead_.Get(), &reply, sizeof reply, read, 10000), 0u);
    return reply;
  }
  // Whether the thread has taken every byte of the command pipe.
  bool WaitUntilRead() {
    for (int i = 0; i < 1000 && Queued(commandRead_) != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Queued(commandRead_) == 0;
  }
  void WaitEnded() {
    ASSERT_EQ(window_.ended.get_future().wait_for(std::chrono::seconds(10)),
              std::future_status::ready);
  }

  Handle commandRead_, commandWrite_, replyRead_, replyWrite_;
  FakeWindow window_;
  // Goes first: the thread is joined before the window and the pipes go.
  std::optional<TClientPipeThread> thread_;
};

TEST_F(ClientPipeThreadRun, RequestInTwoPiecesIsServedOnce) {
  const PipeMsg request{CMD_MOUSE_SYMBOLS, 0x00414243};
  const char* bytes = reinterpret_cast<const char*>(&request);
  ASSERT_EQ(::write(commandWrite_.Get(), bytes, 3), 3);
  ASSERT_TRUE(WaitUntilRead()) << "the thread has taken the first piece alone";
  ASSERT_EQ(::write(commandWrite_.Get(), bytes + 3, 5), 5);
  const PipeMsg reply = Reply();
  EXPECT_EQ(reply.Command, CMD_MOUSE_SYMBOLS);
  EXPECT_EQ(reply.Value, 0u);
  commandWrite_.Reset();
  WaitEnded();
  EXPECT_EQ(window_.appended, std::vector<uint32_t>{0x00414243});
  EXPECT_NE(window_.appendedOn, std::this_thread::get_id());
}

TEST_F(ClientPipeThreadRun, QuitIsAnsweredBeforeTheThreadEnds) {
  Send(CMD_QUIT);
  const PipeMsg reply = Reply();
  EXPECT_EQ(reply.Command, CMD_QUIT);
  EXPECT_EQ(reply.Value, 0u);
  WaitEnded();
}

TEST_F(ClientPipeThreadRun, StopEndsAThreadWaitingForARequestAndLeavesTheWindowAlone) {
  Send(CMD_GET_STATE);
  ASSERT_EQ(Reply().Value, 2u);
  EndsWithinDeadline([this] { thread_->Stop(); }, "Stop of a thread waiting for a request");
  auto ended = window_.ended.get_future();
  EXPECT_EQ(ended.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "a stopped thread does not report the pipe's end";
  Send(CMD_MOUSE_SYMBOLS, 0x41);
  EXPECT_EQ(Queued(commandRead_), 8) << "nobody reads after Stop";
  EXPECT_TRUE(window_.appended.empty());
  thread_->Stop();  // a second Stop does nothing
}

TEST_F(ClientPipeThreadRun, StopEndsAThreadWaitingToWriteAReplyNobodyReads) {
  // The manager reads no replies: fill the reply pipe to the brim.
  ASSERT_EQ(::fcntl(replyWrite_.Get(), F_SETFL, O_NONBLOCK), 0);
  const char filler[512] = {};
  while (::write(replyWrite_.Get(), filler, sizeof filler) > 0) {
  }
  ASSERT_EQ(::fcntl(replyWrite_.Get(), F_SETFL, 0), 0);
  Send(CMD_GET_STATE);
  ASSERT_TRUE(WaitUntilRead()) << "the thread never took the request";
  EndsWithinDeadline([this] { thread_->Stop(); }, "Stop of a thread waiting to write");
}

TEST(ClientPipeThread, NoCommandPipeEndsAtOnce) {
  for (const int pipeIn : {-1, -7}) {
    FakeWindow window;
    TClientPipeThread thread(pipeIn, -1, window);
    EXPECT_EQ(window.ended.get_future().wait_for(std::chrono::seconds(10)),
              std::future_status::ready)
        << pipeIn;
  }
}

}  // namespace
}  // namespace vorlix
