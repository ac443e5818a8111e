// vorlixinputd: the input service, in the foreground until SIGTERM or SIGINT.
//   vorlixinputd [--input-dir DIR] [--sysfs DIR] [--no-evdev] [--max-connections-per-user N]
//                [--refuse-events N]
// serves the virtual devices of vorlixinput and the keyboards and mice among the event nodes of
// DIR (/dev/input), unless --no-evdev, to at most N connections of one user at a time (64).
// --sysfs names the sysfs tree (/sys) that tells each node's product name and USB port.
// --refuse-events makes the first N attachments of a data event fail, for fault tests.
#include <sys/signalfd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drivers/EvdevBackend.h"
#include "drivers/InputService.h"
#include "platform/system/Handle.h"

namespace {

struct Options {
  std::string inputDir = "/dev/input";
  std::string sysfs = "/sys";
  bool evdev = true;
  vorlix::drivers::InputService::Options service;
};

constexpr const char* kUsage =
    "usage: vorlixinputd [--input-dir DIR] [--sysfs DIR] [--no-evdev]\n"
    "                    [--max-connections-per-user N] [--refuse-events N]\n";

// A count from 1 to 65536, else false.
bool ParseLimit(const char* text, size_t& out) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || value < 1 || value > 65536) return false;
  out = value;
  return true;
}

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--no-evdev") {
      options.evdev = false;
    } else if (argument == "--input-dir" && i + 1 < argc) {
      options.inputDir = argv[++i];
    } else if (argument == "--sysfs" && i + 1 < argc) {
      options.sysfs = argv[++i];
    } else if (argument == "--max-connections-per-user" && i + 1 < argc &&
               ParseLimit(argv[i + 1], options.service.maxConnectionsPerUser)) {
      ++i;
    } else if (argument == "--refuse-events" && i + 1 < argc &&
               ParseLimit(argv[i + 1], options.service.refusedEvents)) {
      ++i;
    } else {
      std::fprintf(stderr, "%s", kUsage);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 2;
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  const vorlix::platform::Handle stopFd(::signalfd(-1, &stop, SFD_CLOEXEC));
  vorlix::drivers::InputService service(options.service);
  if (!stopFd || service.Start() != 0) return 1;
  vorlix::drivers::EvdevBackend evdev(service.Hub(), options.sysfs);
  if (options.evdev) {
    if (evdev.Start(options.inputDir) != 0) return 1;
    service.Watch(evdev.Fd(), [&evdev] { evdev.OnReadable(); });
  }
  service.Run(stopFd.Get());
  return 0;
}
