#pragma once

#include <cstdint>
#include <thread>

#include "common/PipeProtocol.h"
#include "platform/system/Event.h"

namespace vorlix {

// What the command thread needs of the client window. State and AppendSymbols are called on the
// command thread itself; RunOnMain runs a command's action on the main thread and returns only
// after it ran (or once the window stops waiting for it); PipeEnded is called once, from the
// command thread, after the loop has ended by the pipe or by CMD_QUIT.
class PipeCommandTarget {
 public:
  virtual ~PipeCommandTarget() = default;
  virtual int8_t State() const = 0;
  // An AudioOutcome.
  virtual uint32_t Audio() const = 0;
  virtual void AppendSymbols(uint32_t packed) = 0;
  virtual uint32_t RunOnMain(uint32_t command, uint32_t value) = 0;
  virtual void PipeEnded() = 0;
};

// Serves the manager's commands: reads 8-byte requests from the command pipe (however the
// bytes arrive), answers each on the reply pipe, until CMD_QUIT, a failed read or Stop. Runs on
// a thread of its own, which the object owns: destroying it stops and joins the thread.
class TClientPipeThread {
 public:
  // Starts the thread; a pipeIn of -1 (or any negative) ends it at once, a negative pipeOut
  // drops the replies.
  TClientPipeThread(int pipeIn, int pipeOut, PipeCommandTarget& target);
  ~TClientPipeThread();
  TClientPipeThread(const TClientPipeThread&) = delete;
  TClientPipeThread& operator=(const TClientPipeThread&) = delete;

  // Ends the loop wherever it waits for a pipe and joins the thread; PipeEnded is then not
  // called, and the target is not used once Stop has returned. A RunOnMain under way must
  // return by itself first. Safe to call more than once.
  void Stop();
  // Stop without the join: the loop ends at its next step, writing no further reply.
  void RequestStop();

  // The reply to one request (the command echoed, its result); `quit` is set by CMD_QUIT.
  static PipeMsg Serve(const PipeMsg& request, PipeCommandTarget& target, bool& quit);

 private:
  void Execute();
  // Fills FPipeMsg; false on a failed read, a broken pipe or Stop.
  bool ReadRequest();
  void WriteReply();
  // Waits until `fd` is ready for `events`; false once Stop was asked for or the wait failed.
  bool WaitReady(int fd, short events) const;

  int pipeIn_;
  int pipeOut_;
  PipeCommandTarget& target_;
  PipeMsg FPipeMsg;
  platform::Event stop_;
  std::thread thread_;
};

}  // namespace vorlix
