// vorlix-agent: the session agent of a Quillory workplace in an X session of an xrdp terminal
// server. Started in every X session (XDG autostart); outside an xrdp session it ends at once.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "agent/AgentChannel.h"
#include "agent/XSession.h"
#include "agent/XrdpChannel.h"

namespace {

using vorlix::agent::AgentChannel;
using vorlix::agent::XrdpChannel;
using vorlix::agent::XSession;

void Log(const std::string& line) { std::fprintf(stderr, "vorlix-agent: %s\n", line.c_str()); }

// The session's X server went away: so did the session.
int DisplayGone(Display*) {
  Log("the X display closed");
  std::_Exit(0);
}

bool InXrdpSession(const std::vector<std::string>& socketPaths) {
  if (std::getenv("XRDP_SESSION") != nullptr) return true;
  std::error_code error;
  return std::any_of(socketPaths.begin(), socketPaths.end(),
                     [&](const std::string& path) { return std::filesystem::exists(path, error); });
}

// A descriptor that becomes readable when the agent is asked to end.
int EndSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, signal);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  return signalfd(-1, &signals, SFD_CLOEXEC);
}

int PollMs(AgentChannel::Clock::time_point due) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - AgentChannel::Clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, 60000));
}

int Run(XSession& session, AgentChannel& channel, int endSignals) {
  for (;;) {
    channel.Tick(AgentChannel::Clock::now());
    session.Dispatch();
    session.Flush();
    pollfd ready[] = {
        {session.Fd(), POLLIN, 0}, {endSignals, POLLIN, 0}, {channel.Fd(), POLLIN, 0}};
    const nfds_t count = channel.Fd() >= 0 ? 3 : 2;
    if (::poll(ready, count, PollMs(channel.NextDue())) < 0 && errno != EINTR) return 1;
    if (ready[1].revents != 0) return 0;
    session.Dispatch();
    const auto now = AgentChannel::Clock::now();
    if (count == 3 && ready[2].revents != 0) channel.Receive(now);
    channel.Report(now);
  }
}

}  // namespace

int main(int argc, char**) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: vorlix-agent (in an X session of an xrdp server)\n");
    return 2;
  }
  const char* display = std::getenv("DISPLAY");
  const int number = XrdpChannel::DisplayNumber(display);
  const auto paths = XrdpChannel::SocketPaths(number, std::getenv("XRDP_SOCKET_PATH"), getuid());
  if (!InXrdpSession(paths)) return 0;
  if (number < 0) {
    Log("no X display: DISPLAY is not set or has no display number");
    return 1;
  }
  std::string why;
  const auto session = XSession::Open(display, number, why);
  if (session == nullptr) {
    Log(why);
    return 1;
  }
  for (const std::string& line : session->Missing()) Log(line);
  XSetIOErrorHandler(DisplayGone);
  const int endSignals = EndSignals();
  AgentChannel channel(*session, paths, Log, {});
  Log("started on display " + std::string(display));
  return Run(*session, channel, endSignals);
}
