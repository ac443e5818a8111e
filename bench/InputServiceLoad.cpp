// The input service under load, run by hand: build-DIR/bin/input_service_load [SECONDS]
// Starts vorlixinputd (next to this program) on a fresh VORLIX_ROOT, plugs 15 mice, opens each
// from a reader thread that waits on its event and reads, and feeds every mouse 1000 records a
// second for SECONDS (60). Prints the records sent, read and lost, and the service's CPU time.
// Numbers only: no verdict on timing.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "drivers/DeviceHub.h"
#include "inputdev/TZephMou.h"
#include "platform/devices/FrameSocket.h"
#include "platform/system/Event.h"
#include "tests/support/ProcessStat.h"

namespace {

namespace protocol = vorlix::platform::input_protocol;
using Clock = std::chrono::steady_clock;

constexpr int kMice = 15;
constexpr int kRecordsPerSecond = 1000;
constexpr int kBatchesPerSecond = 100;  // records go out 10 at a time, every 10 ms
constexpr int kMaxSeconds = 3600;

std::string MouseName(int i) { return "load" + std::to_string(i); }

uint32_t Request(vorlix::platform::Handle& socket, uint32_t& sequence, uint32_t op,
                 const std::string& payload) {
  return vorlix::platform::Transact(socket.Get(), sequence, op, payload.data(),
                                    static_cast<uint32_t>(payload.size()));
}

std::string Header(char flag, const std::string& name) {
  return std::string(1, static_cast<char>(vorlix::DeviceKind::kMouse)) + flag + name;
}

// Reads one mouse as the client does until `stop`, then what is left; counts what it read.
void Reader(const std::string& path, const std::atomic<bool>& stop, std::atomic<long>& read,
            std::atomic<int>& opened) {
  vorlix::TZephMou mouse;
  vorlix::platform::Event arrived(vorlix::platform::Event::Reset::Manual);
  if (mouse.OpenByPath(path) != 0 || mouse.AttachEvent(&arrived) != 0) {
    std::fprintf(stderr, "input_service_load: cannot open %s\n", path.c_str());
    opened -= kMice + 1;
    return;
  }
  ++opened;
  constexpr uint32_t kUnits = 256;
  std::vector<uint8_t> buffer(kUnits * vorlix::kUnitSize);
  const vorlix::platform::Event* events[] = {&arrived};
  for (bool last = false; !last;) {
    last = stop;
    if (!last && vorlix::platform::WaitAny(events, 100) != 0) continue;
    arrived.ResetEvent();
    uint32_t count = 0;
    do {
      count = 0;
      mouse.Read(kUnits, buffer.data(), 0, count);
      read += count;
    } while (count == kUnits);
  }
}

// Feeds every mouse kRecordsPerSecond records a second until `end`; the records taken.
long Feed(Clock::time_point end) {
  vorlix::platform::Handle socket;
  if (vorlix::platform::ConnectToInputService(socket) != 0) return 0;
  uint32_t sequence = 0;
  constexpr int kPerBatch = kRecordsPerSecond / kBatchesPerSecond;
  std::vector<std::string> payloads;
  for (int i = 0; i < kMice; ++i) {
    const std::string name = MouseName(i);
    std::string payload = Header(static_cast<char>(name.size()), name);
    vorlix::RawMouseRecord record;
    record.lastX = 1;
    for (int r = 0; r < kPerBatch; ++r) {
      payload.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    payloads.push_back(payload);
  }
  long sent = 0;
  auto next = Clock::now();
  while (next < end) {
    for (const std::string& payload : payloads) {
      if (Request(socket, sequence, protocol::kInput, payload) == 0) sent += kPerBatch;
    }
    next += std::chrono::milliseconds(1000 / kBatchesPerSecond);
    std::this_thread::sleep_until(next);
  }
  return sent;
}

pid_t StartService(const std::string& program) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(program.c_str(), "vorlixinputd", "--no-evdev", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  vorlix::platform::Handle probe;
  while (vorlix::platform::ConnectToInputService(probe) != 0) {
    if (Clock::now() > deadline || ::waitpid(pid, nullptr, WNOHANG) != 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pid;
}

int Run(int seconds) {
  const std::string service =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vorlixinputd";
  const pid_t pid = StartService(service);
  if (pid < 0) {
    std::fprintf(stderr, "input_service_load: cannot start %s\n", service.c_str());
    return 1;
  }
  vorlix::platform::Handle control;
  uint32_t sequence = 0;
  std::vector<std::string> paths;
  for (int i = 0; i < kMice && vorlix::platform::ConnectToInputService(control) == 0; ++i) {
    Request(control, sequence, protocol::kPlug, Header(0, MouseName(i)));
    paths.push_back(
        vorlix::drivers::DeviceHub::DevicePath(vorlix::DeviceKind::kMouse, MouseName(i), false));
  }
  std::atomic<bool> stop{false};
  std::atomic<long> read{0};
  std::atomic<int> opened{0};
  std::vector<std::thread> readers;
  for (const std::string& path : paths)
    readers.emplace_back(Reader, path, std::cref(stop), std::ref(read), std::ref(opened));
  const auto openDeadline = Clock::now() + std::chrono::seconds(10);
  while (opened >= 0 && opened < kMice && Clock::now() < openDeadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  int result = 0;
  if (opened != kMice) {
    std::fprintf(stderr, "input_service_load: only %d of %d mice opened\n", opened.load(), kMice);
    result = 1;
  } else {
    const long ticksBefore = vorlix::test::ReadProcessStat(pid).CpuTicks();
    const auto start = Clock::now();
    const long sent = Feed(start + std::chrono::seconds(seconds));
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const long ticks = vorlix::test::ReadProcessStat(pid).CpuTicks() - ticksBefore;
    // The readers get a moment for what is still on its way.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stop = true;
    for (std::thread& reader : readers) reader.join();
    readers.clear();
    const double cpu = static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::printf("mice %d, seconds %.1f\nrecords sent %ld, read %ld, lost %ld\n", kMice, elapsed,
                sent, read.load(), sent - read.load());
    std::printf("service cpu %.2f s (%.1f%% of one core)\n", cpu, 100.0 * cpu / elapsed);
  }
  stop = true;
  for (std::thread& reader : readers) reader.join();
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 60;
  if (argc > 2 || (argc == 2 && ((seconds = std::atoi(argv[1])) < 1 || seconds > kMaxSeconds))) {
    std::fprintf(stderr, "usage: input_service_load [SECONDS (1-%d, 60)]\n", kMaxSeconds);
    return 2;
  }
  char root[] = "/tmp/vorlix-load-XXXXXX";
  if (::mkdtemp(root) == nullptr) return 1;
  ::setenv("VORLIX_ROOT", root, 1);
  const int result = Run(seconds);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return result;
}
