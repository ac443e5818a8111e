#include "tests/system/ClientProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>

#include "common/PipeProtocol.h"

namespace vorlix::test {

namespace {

constexpr uint32_t kReplyWithinMs = 20000;
constexpr uint32_t kEndWithinMs = 5000;

}  // namespace

// A client started with nine arguments is a standalone one: the end of its pipes does not end
// it, by design. SIGTERM does, at once; one still there after kEndWithinMs fails the test.
ClientProcess::~ClientProcess() {
  if (!process_.IsValid()) return;
  commands_ = {};
  replies_ = {};
  ::kill(process_.Pid(), SIGTERM);
  if (process_.Wait(kEndWithinMs) == 0) return;
  ADD_FAILURE() << "vorlixcln " << process_.Pid() << " did not end on SIGTERM";
  ::kill(process_.Pid(), SIGKILL);
  process_.Wait(platform::kInfinite);
}

bool ClientProcess::Start(const std::string& geometry, const std::string& extra,
                          std::string& error) {
  platform::Handle commandRead, replyWrite;
  if (platform::CreatePipe(true, commandRead, commands_) != 0 ||
      platform::CreatePipe(true, replies_, replyWrite) != 0 ||
      ::fcntl(commands_.Get(), F_SETFD, FD_CLOEXEC) != 0 ||
      ::fcntl(replies_.Get(), F_SETFD, FD_CLOEXEC) != 0) {
    error = "no pipes";
    return false;
  }
  const std::string line = "vorlixcln " + geometry + " " + std::to_string(commandRead.Get()) + " " +
                           std::to_string(replyWrite.Get()) + " " + extra;
  if (platform::Process::Spawn(std::string(BIN_DIR) + "/vorlixcln", line,
                               platform::PriorityClass::Normal, process_) != 0) {
    error = "vorlixcln did not start";
    return false;
  }
  PipeMsg ready{};
  size_t read = 0;
  if (platform::ReadWholeWithin(replies_.Get(), &ready, sizeof ready, read, kReplyWithinMs) != 0 ||
      ready.Command != CMD_READY) {
    error = "no ready message";
    return false;
  }
  return true;
}

uint32_t ClientProcess::Request(uint32_t command, uint32_t value) {
  const PipeMsg request{command, value};
  size_t done = 0;
  if (platform::WriteWhole(commands_.Get(), &request, sizeof request, done) != 0) return ~0u;
  PipeMsg reply{};
  if (platform::ReadWholeWithin(replies_.Get(), &reply, sizeof reply, done, kReplyWithinMs) != 0) {
    return ~0u;
  }
  return reply.Value;
}

}  // namespace vorlix::test
