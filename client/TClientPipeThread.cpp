#include "client/TClientPipeThread.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "common/ResultCodes.h"
#include "platform/system/Pipe.h"

namespace vorlix {

TClientPipeThread::TClientPipeThread(int pipeIn, int pipeOut, PipeCommandTarget& target)
    : pipeIn_(pipeIn), pipeOut_(pipeOut), target_(target), thread_([this] { Execute(); }) {}

TClientPipeThread::~TClientPipeThread() { Stop(); }

void TClientPipeThread::Stop() {
  RequestStop();
  if (thread_.joinable()) thread_.join();
}

void TClientPipeThread::RequestStop() { stop_.Set(); }

void TClientPipeThread::Execute() {
  bool quit = false;
  while (!quit && pipeIn_ >= 0) {
    if (!ReadRequest()) break;
    FPipeMsg = Serve(FPipeMsg, target_, quit);
    if (stop_.IsSet()) return;
    WriteReply();
  }
  if (!stop_.IsSet()) target_.PipeEnded();
}

bool TClientPipeThread::ReadRequest() {
  auto* bytes = reinterpret_cast<char*>(&FPipeMsg);
  size_t read = 0;
  while (read < sizeof FPipeMsg) {
    if (!WaitReady(pipeIn_, POLLIN)) return false;
    const ssize_t n = ::read(pipeIn_, bytes + read, sizeof FPipeMsg - read);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    read += static_cast<size_t>(n);
  }
  return true;
}

// A manager that reads no replies fills the pipe; the write then waits, but never past Stop.
void TClientPipeThread::WriteReply() {
  if (pipeOut_ < 0 || !WaitReady(pipeOut_, POLLOUT)) return;
  size_t written = 0;
  platform::WriteWhole(pipeOut_, &FPipeMsg, sizeof FPipeMsg, written);
}

bool TClientPipeThread::WaitReady(int fd, short events) const {
  // A closed or broken pipe counts as ready: the read or write that follows reports it.
  pollfd fds[] = {{fd, events, 0}, {stop_.Fd(), POLLIN, 0}};
  int ready = 0;
  do {
    ready = ::poll(fds, 2, -1);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && fds[1].revents == 0;
}

PipeMsg TClientPipeThread::Serve(const PipeMsg& request, PipeCommandTarget& target, bool& quit) {
  PipeMsg reply{request.Command, 0};
  switch (request.Command) {
    case CMD_GET_STATE:
      reply.Value = static_cast<uint32_t>(static_cast<int32_t>(target.State()));
      break;
    case CMD_GET_AUDIO:
      reply.Value = target.Audio();
      break;
    case CMD_QUIT:
      quit = true;
      break;
    case CMD_MOUSE_SYMBOLS:
      if (request.Value != 0) {
        target.AppendSymbols(request.Value);
      } else {
        reply.Value = target.RunOnMain(request.Command, request.Value);
      }
      break;
    case CMD_SET_DEVICES:
    case CMD_CONNECT:
    case CMD_DISCONNECT:
    case CMD_SHOW_SELECTION:
    case CMD_HIDE_SELECTION:
    case CMD_PROMPT_LOGIN:
    case CMD_MOUSE_BUTTONS:
    case CMD_REMOVE_MOUSE:
      reply.Value = target.RunOnMain(request.Command, request.Value);
      break;
    default:
      reply.Value = E_PIPE_UNKNOWN_COMMAND;
  }
  return reply;
}

}  // namespace vorlix
