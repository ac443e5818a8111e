// The manager's 8-byte requests, as the client's command thread serves them, against a window
// stand-in that records what it was asked to do.
#include <cstdint>
#include <cstring>
#include <vector>

#include "client/TClientPipeThread.h"
#include "common/PipeProtocol.h"
#include "common/ResultCodes.h"
#include "fuzz/Require.h"

namespace {

using namespace vorlix;
using fuzz::Require;

class RecordingTarget : public PipeCommandTarget {
 public:
  int8_t State() const override {
    ++calls;
    return -3;
  }
  void AppendSymbols(uint32_t packed) override {
    ++calls;
    symbols.push_back(packed);
  }
  uint32_t RunOnMain(uint32_t command, uint32_t value) override {
    ++calls;
    ran = true;
    return command ^ value;
  }
  void PipeEnded() override {}

  mutable int calls = 0;
  bool ran = false;
  std::vector<uint32_t> symbols;
};

// A request reaches the window once at most; one that reaches nothing and is no CMD_QUIT is
// refused as unknown.
void CheckServed(const PipeMsg& request, const PipeMsg& reply, const RecordingTarget& target,
                 size_t symbolsBefore) {
  Require(reply.Command == request.Command, "the reply echoes the command");
  Require(target.calls <= 1, "one request, one action");
  const bool symbols = target.symbols.size() > symbolsBefore;
  Require(!symbols || (request.Command == CMD_MOUSE_SYMBOLS && request.Value != 0 &&
                       target.symbols.back() == request.Value),
          "symbols are what CMD_MOUSE_SYMBOLS sent");
  if (target.ran) Require(reply.Value == (request.Command ^ request.Value), "the action's result");
  if (request.Command == CMD_GET_STATE) Require(reply.Value == 0xFFFFFFFDu, "state sign-extended");
  if (target.calls == 0 && request.Command != CMD_QUIT) {
    Require(reply.Value == E_PIPE_UNKNOWN_COMMAND, "unknown commands refused");
  }
}

}  // namespace

// The input is a run of requests; a trailing part of one is never read, as on the pipe.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecordingTarget target;
  bool quit = false;
  for (size_t at = 0; !quit && size - at >= sizeof(PipeMsg); at += sizeof(PipeMsg)) {
    PipeMsg request;
    std::memcpy(&request, data + at, sizeof request);
    target.calls = 0;
    target.ran = false;
    const size_t symbols = target.symbols.size();
    const PipeMsg reply = TClientPipeThread::Serve(request, target, quit);
    CheckServed(request, reply, target, symbols);
    Require(quit == (request.Command == CMD_QUIT), "only CMD_QUIT ends the loop");
  }
  return 0;
}
