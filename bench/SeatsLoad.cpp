// Load, not a benchmark: what a workplace costs beside a plain remote-desktop client showing the
// same picture on the same monitor. Run by hand: scripts/seats-load N SECONDS.
// On an X server of its own with N + 1 monitors of 640 x 480, the input service with N keyboards
// and mice, the manager with stored bindings and one test server, every workplace presses
// Ctrl+Alt+Del; then for SECONDS each: (a) the moving block, (b) the same with every mouse moving
// at 60 Hz, (c) a picture that changes everywhere 30 times a second. Then N xfreerdp sessions, one
// full screen per workplace monitor, on (a) and (c). CPU from /proc per process kind, PSS from
// smaps_rollup. Numbers only: no verdict.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/SettingsKeys.h"
#include "drivers/DeviceHub.h"
#include "platform/devices/FrameSocket.h"
#include "platform/devices/InputProtocol.h"
#include "platform/devices/InputRecords.h"
#include "platform/registry/RegistryKey.h"
#include "platform/system/Process.h"
#include "tests/support/ProcessStat.h"
#include "tests/support/ServerStartup.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestServer.h"
#include "tests/support/XServer.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;
namespace protocol = platform::input_protocol;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kMaxWorkplaces = 15;
constexpr int kMaxSeconds = 3600;
constexpr int kMonitorWidth = 640;
constexpr int kMonitorHeight = 480;
constexpr int kMonitorsPerRow = 4;
constexpr int kFullFps = 30;
constexpr int kMouseHz = 60;
// After the sessions are up, before measuring: the first pictures and the agents' greetings.
constexpr auto kSettle = 3s;

// ---- processes ----

// What the clients of the server on `port` have taken so far: the bytes their connections
// acknowledged, as the kernel counts them.
long AckedBytes(int port) {
  const std::string command =
      "ss -tinH state established '( sport = :" + std::to_string(port) + " )'";
  long bytes = 0;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char word[128];
    while (std::fscanf(pipe, "%127s", word) == 1) {
      if (std::strncmp(word, "bytes_acked:", 12) == 0) bytes += std::atol(word + 12);
    }
    ::pclose(pipe);
  }
  return bytes;
}

long PssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string key; in >> key;) {
    if (key == "Pss:") {
      long kb = 0;
      in >> kb;
      return kb;
    }
  }
  return 0;
}

// The living children of `parent` whose command name is `name` (as the kernel cuts it, 15 bytes).
std::vector<pid_t> ChildrenNamed(pid_t parent, const std::string& name) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string id = entry.path().filename();
    if (id.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto pid = static_cast<pid_t>(std::stol(id));
    const auto stat = ReadProcessStat(pid);
    if (stat.Field(3) != "Z" && stat.Field(4) == std::to_string(parent) &&
        stat.name == name.substr(0, 15)) {
      found.push_back(pid);
    }
  }
  return found;
}

bool AllGone(const std::vector<pid_t>& pids) {
  for (const pid_t pid : pids) {
    const std::string state = ReadProcessStat(pid).Field(3);
    if (!state.empty() && state != "Z") return false;
  }
  return true;
}

template <typename Done>
bool WaitFor(Done done, Clock::duration within) {
  return WaitUntil(done, Clock::now() + within);
}

// ---- measuring ----

// A kind of process and what it cost while measured, all of them together: CPU in % of one core,
// PSS at the end.
struct KindUsage {
  std::string kind;
  std::vector<pid_t> pids;
  double cpu = 0;
  double pssMb = 0;
};

// Measures every kind's CPU over `seconds` and its PSS at the end; the MB a second that the
// clients of the server on `port` took meanwhile.
double Measure(std::vector<KindUsage>& kinds, int seconds, int port) {
  std::vector<std::vector<long>> ticksBefore;
  for (const KindUsage& k : kinds) {
    ticksBefore.emplace_back();
    for (const pid_t pid : k.pids) ticksBefore.back().push_back(ReadProcessStat(pid).CpuTicks());
  }
  const long ackedBefore = AckedBytes(port);
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double tick = 1.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
  for (size_t i = 0; i < kinds.size(); ++i) {
    long ticks = 0;
    long pss = 0;
    for (size_t p = 0; p < kinds[i].pids.size(); ++p) {
      ticks += ReadProcessStat(kinds[i].pids[p]).CpuTicks() - ticksBefore[i][p];
      pss += PssKb(kinds[i].pids[p]);
    }
    kinds[i].cpu = 100.0 * static_cast<double>(ticks) * tick / elapsed;
    kinds[i].pssMb = static_cast<double>(pss) / 1024.0;
  }
  return static_cast<double>(AckedBytes(port) - ackedBefore) / 1e6 / elapsed;
}

// One figure's measurement: each kind's usage and the MB a second its clients took.
struct Phase {
  std::vector<KindUsage> kinds;
  double takenMbs = 0;

  // The kind's CPU per workplace.
  double CpuPer(const std::string& kind, int workplaces) const {
    for (const KindUsage& k : kinds) {
      if (k.kind == kind) return k.cpu / workplaces;
    }
    return 0;
  }
};

struct Figures {
  Phase picture;
  Phase mouse;
  Phase full;
  Phase xfPicture;
  Phase xfFull;
};

// ---- the seat ----

std::string Layout(int workplaces) {
  std::string layout;
  for (int i = 0; i <= workplaces; ++i) {
    layout += (i > 0 ? "," : "") + std::to_string(kMonitorWidth) + "x" +
              std::to_string(kMonitorHeight) + "+" +
              std::to_string(i % kMonitorsPerRow * kMonitorWidth) + "+" +
              std::to_string(i / kMonitorsPerRow * kMonitorHeight) + (i == 0 ? "*" : "");
  }
  return layout;
}

std::string DeviceName(DeviceKind kind, int workplace) {
  return (kind == DeviceKind::kMouse ? "seatmou" : "seatkbd") + std::to_string(workplace);
}

class InputFeed {
 public:
  bool Connect() { return platform::ConnectToInputService(socket_) == 0; }

  bool Plug(DeviceKind kind, int workplace) {
    return Send(protocol::kPlug, Header(kind, 0, DeviceName(kind, workplace)));
  }
  template <typename Record>
  bool Records(DeviceKind kind, int workplace, const std::vector<Record>& records) {
    const std::string name = DeviceName(kind, workplace);
    std::string payload = Header(kind, static_cast<char>(name.size()), name);
    payload.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
    return Send(protocol::kInput, payload);
  }

 private:
  static std::string Header(DeviceKind kind, char flag, const std::string& name) {
    return std::string(1, static_cast<char>(kind)) + flag + name;
  }
  bool Send(uint32_t op, const std::string& payload) {
    return platform::Transact(socket_.Get(), sequence_, op, payload.data(),
                              static_cast<uint32_t>(payload.size())) == 0;
  }

  platform::Handle socket_;
  uint32_t sequence_ = 0;
};

std::vector<RawKeyboardRecord> CtrlAltDel() {
  std::vector<RawKeyboardRecord> keys;
  const auto key = [&keys](uint16_t code, uint16_t flags) {
    RawKeyboardRecord record;
    record.makeCode = code;
    record.flags = flags;
    keys.push_back(record);
  };
  key(0x1d, 0);
  key(0x38, 0);
  key(0x53, kKeyE0);
  key(0x53, kKeyE0 | kKeyBreak);
  key(0x38, kKeyBreak);
  key(0x1d, kKeyBreak);
  return keys;
}

void Store(const std::string& key, const std::string& name, const std::string& value) {
  platform::RegistryKey opened;
  if (platform::RegistryKey::Open(key, platform::KeyAccess::Full, true, opened) != 0 ||
      opened.WriteString(name, value) != 0) {
    throw std::runtime_error("cannot store " + name + " under " + key);
  }
}

std::string GridState(const fs::path& grid, int row) {
  std::ifstream in(grid);
  std::string line;
  for (int i = 0; i <= row && std::getline(in, line);) ++i;
  std::istringstream cells(line);
  std::string cell;
  std::getline(cells, cell, '\t');
  std::getline(cells, cell, '\t');
  return cell;
}

// Mouse moves on every workplace at `hz` until stopped, from a thread of its own.
class MouseMotion {
 public:
  MouseMotion(int workplaces, int hz) : thread_([this, workplaces, hz] { Run(workplaces, hz); }) {}
  ~MouseMotion() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run(int workplaces, int hz) {
    InputFeed feed;
    if (!feed.Connect()) return;
    RawMouseRecord record;
    auto next = Clock::now();
    for (int step = 0; !stop_; ++step) {
      // Back and forth, so that the cursors stay on their monitors.
      record.lastX = step / 30 % 2 == 0 ? 4 : -4;
      record.lastY = step / 30 % 2 == 0 ? 3 : -3;
      for (int w = 1; w <= workplaces; ++w)
        feed.Records(DeviceKind::kMouse, w, std::vector{record});
      next += std::chrono::microseconds(1'000'000 / hz);
      std::this_thread::sleep_until(next);
    }
  }

  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class SeatsLoad {
 public:
  SeatsLoad(int workplaces, int seconds) : workplaces_(workplaces), seconds_(seconds) {}
  ~SeatsLoad();

  int Run();

 private:
  void StartSeat();
  void StartInputService();
  void StoreBindings();
  // A program started by the shell, its output going to a log in the root.
  void StartLogged(const std::string& command, platform::Process& process) const;
  std::vector<KindUsage> OurKinds() const;
  // The manager with every workplace logged on to `server`: measures the picture alone and,
  // with `mouse`, again with every mouse moving.
  Phase SessionsOfOurs(TestServer& server, Phase* mouse);
  Phase SessionsOfXfreerdp(TestServer& server);
  Phase MeasureNow(std::vector<KindUsage> kinds, const TestServer& server) const;
  bool AwaitConnections(TestServer& server);
  void StopManager();
  pid_t XorgPid() const;
  void Report(const Figures& f) const;

  int workplaces_;
  int seconds_;
  TempRoot root_;
  std::optional<XServer> x_;
  platform::Process service_;
  platform::Process manager_;
};

// What a failure left running goes before the X server.
SeatsLoad::~SeatsLoad() {
  for (platform::Process* process : {&manager_, &service_}) {
    if (!process->IsValid() || process->Wait(0) == 0) continue;
    ::kill(process->Pid(), SIGTERM);
    if (process->Wait(20000) != 0) ::kill(process->Pid(), SIGKILL);
  }
}

void SeatsLoad::StartLogged(const std::string& command, platform::Process& process) const {
  const std::string line =
      "sh -c \"exec " + command + " >>" + (root_.Path() / "programs.log").string() + " 2>&1\"";
  if (platform::Process::Spawn("/bin/sh", line, platform::PriorityClass::Normal, process) != 0) {
    throw std::runtime_error("cannot start " + command);
  }
}

void SeatsLoad::StartInputService() {
  StartLogged(std::string(BIN_DIR) + "/vorlixinputd --no-evdev", service_);
  if (!WaitFor([] { return InputFeed().Connect(); }, 10s)) {
    throw std::runtime_error("the input service did not start");
  }
  InputFeed feed;
  feed.Connect();
  for (int w = 1; w <= workplaces_; ++w) {
    if (!feed.Plug(DeviceKind::kKeyboard, w) || !feed.Plug(DeviceKind::kMouse, w)) {
      throw std::runtime_error("the input service refused a device");
    }
  }
}

void SeatsLoad::StoreBindings() {
  for (int w = 1; w <= workplaces_; ++w) {
    const auto path = [w](DeviceKind kind) {
      return drivers::DeviceHub::DevicePath(kind, DeviceName(kind, w), false);
    };
    Store(kLinksKey, "DUMMY" + std::to_string(w),
          path(DeviceKind::kKeyboard) + " " + path(DeviceKind::kMouse));
  }
}

void SeatsLoad::StartSeat() {
  x_.emplace(Layout(workplaces_));
  if (!x_->Ok()) throw std::runtime_error("no X server: " + x_->Error());
  x_->Use();
  const fs::path runtime = root_.Path() / "xdg";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("VORLIX_GRID_FILE", (root_.Path() / "grid.txt").c_str(), 1);
  ::setenv("VORLIX_DIALOG_LOG", (root_.Path() / "dialogs.log").c_str(), 1);
  StartInputService();
  StoreBindings();
}

pid_t SeatsLoad::XorgPid() const {
  std::ifstream in("/tmp/vorlix-xdisplay" + x_->Display().substr(1) + "/pid");
  pid_t pid = 0;
  in >> pid;
  return pid;
}

std::vector<KindUsage> SeatsLoad::OurKinds() const {
  return {{"client", ChildrenNamed(manager_.Pid(), "vorlixcln")},
          {"manager", {manager_.Pid()}},
          {"input service", {service_.Pid()}},
          {"X server", {XorgPid()}},
          {"test server", ChildrenNamed(::getpid(), "vorlix-testserver")}};
}

Phase SeatsLoad::MeasureNow(std::vector<KindUsage> kinds, const TestServer& server) const {
  Phase phase{std::move(kinds)};
  phase.takenMbs = Measure(phase.kinds, seconds_, server.Port());
  return phase;
}

Phase SeatsLoad::SessionsOfOurs(TestServer& server, Phase* mouse) {
  const std::u16string address = server.Address();
  Store(kSettingsKey, "TsHostName", std::string(address.begin(), address.end()));
  const fs::path grid = root_.Path() / "grid.txt";
  fs::remove(grid);
  StartLogged(std::string(BIN_DIR) + "/Quillory", manager_);
  if (!WaitFor([&] { return GridState(grid, workplaces_) != ""; }, 60s)) {
    throw std::runtime_error("the manager did not show its workplaces");
  }
  InputFeed feed;
  feed.Connect();
  // A workplace that had not got its devices yet when its keys came is asked again.
  auto nextPress = Clock::now();
  const auto loggedOn = [&] {
    const bool press = Clock::now() >= nextPress;
    if (press) nextPress = Clock::now() + 5s;
    bool all = true;
    for (int w = 1; w <= workplaces_; ++w) {
      const std::string state = GridState(grid, w);
      if (press && state == "DISCONNECTED") feed.Records(DeviceKind::kKeyboard, w, CtrlAltDel());
      all = all && state == "LOGGEDON";
    }
    return all;
  };
  if (!WaitFor(loggedOn, std::chrono::seconds(30 + 5 * workplaces_))) {
    throw std::runtime_error("not every workplace logged on");
  }
  std::this_thread::sleep_for(kSettle);
  Phase picture = MeasureNow(OurKinds(), server);
  if (mouse != nullptr) {
    MouseMotion motion(workplaces_, kMouseHz);
    *mouse = MeasureNow(OurKinds(), server);
  }
  StopManager();
  return picture;
}

void SeatsLoad::StopManager() {
  const std::vector<pid_t> clients = ChildrenNamed(manager_.Pid(), "vorlixcln");
  ::kill(manager_.Pid(), SIGTERM);
  if (manager_.Wait(20000) != 0 || !WaitFor([&] { return AllGone(clients); }, 20s)) {
    throw std::runtime_error("the manager and its clients did not end on SIGTERM");
  }
}

bool SeatsLoad::AwaitConnections(TestServer& server) {
  // A connection's keyboard line comes once its session is active.
  for (int connected = 0; connected < workplaces_;) {
    const auto line = server.ReadLine(30s);
    if (!line) return false;
    if (line->find("keyboard layout") != std::string::npos) ++connected;
  }
  return true;
}

// N xfreerdp sessions on `server`, each full screen on a workplace's monitor.
Phase SeatsLoad::SessionsOfXfreerdp(TestServer& server) {
  const std::u16string address = server.Address();
  std::vector<platform::Process> sessions(static_cast<size_t>(workplaces_));
  for (int w = 1; w <= workplaces_; ++w) {
    // Without compression, as the workplaces connect: the same bytes on the wire.
    StartLogged("xfreerdp /v:" + std::string(address.begin(), address.end()) +
                    " /cert:ignore /u:user /p:user /f /monitors:" + std::to_string(w) +
                    " -compression -grab-keyboard -grab-mouse /log-level:ERROR",
                sessions[static_cast<size_t>(w - 1)]);
  }
  if (!AwaitConnections(server)) throw std::runtime_error("not every xfreerdp session came up");
  std::this_thread::sleep_for(kSettle);
  const Phase phase = MeasureNow({{"client", ChildrenNamed(::getpid(), "xfreerdp")},
                                  {"X server", {XorgPid()}},
                                  {"test server", ChildrenNamed(::getpid(), "vorlix-testserver")}},
                                 server);
  for (platform::Process& session : sessions) {
    ::kill(session.Pid(), SIGTERM);
    if (session.Wait(10000) != 0) ::kill(session.Pid(), SIGKILL);
  }
  return phase;
}

void PrintRow(const char* figure, double ours, std::optional<double> theirs, const char* unit) {
  std::printf("%-38s %9.2f %-4s", figure, ours, unit);
  if (theirs) {
    std::printf(" %9.2f %-4s %6.2f\n", *theirs, unit, *theirs > 0 ? ours / *theirs : 0.0);
  } else {
    std::printf(" %13s\n", "-");
  }
}

void SeatsLoad::Report(const Figures& f) const {
  const int n = workplaces_;
  std::printf("\n%d workplaces, %dx%d each, %d s per figure; %% of one core per workplace\n", n,
              kMonitorWidth, kMonitorHeight, seconds_);
  std::printf("%-38s %13s %13s %6s\n", "figure", "ours", "xfreerdp", "ratio");
  const auto cpu = [&](const char* figure, const char* kind, const Phase& ours,
                       const Phase* theirs) {
    PrintRow(figure, ours.CpuPer(kind, n),
             theirs ? std::optional(theirs->CpuPer(kind, n)) : std::nullopt, "%");
  };
  cpu("cpu client, picture (a)", "client", f.picture, &f.xfPicture);
  cpu("cpu client, mice at 60 Hz (b)", "client", f.mouse, nullptr);
  cpu("cpu client, full picture (c)", "client", f.full, &f.xfFull);
  cpu("cpu X server, picture (a)", "X server", f.picture, &f.xfPicture);
  cpu("cpu X server, full picture (c)", "X server", f.full, &f.xfFull);
  cpu("cpu test server, full picture (c)", "test server", f.full, &f.xfFull);
  cpu("cpu manager, picture (a)", "manager", f.picture, nullptr);
  cpu("cpu manager, mice at 60 Hz (b)", "manager", f.mouse, nullptr);
  cpu("cpu input service, mice at 60 Hz (b)", "input service", f.mouse, nullptr);
  // Less taken means pictures dropped: a client that falls behind slows its server down.
  PrintRow("pictures taken, picture (a)", f.picture.takenMbs / n, f.xfPicture.takenMbs / n, "MB/s");
  PrintRow("pictures taken, full picture (c)", f.full.takenMbs / n, f.xfFull.takenMbs / n, "MB/s");
  const auto pss = [n](const Phase& phase) {
    for (const KindUsage& k : phase.kinds) {
      if (k.kind == "client") return k.pssMb / n;
    }
    return 0.0;
  };
  PrintRow("pss client, picture (a)", pss(f.picture), pss(f.xfPicture), "MB");
  const auto ratio = [n](const Phase& ours, const Phase& theirs) {
    return ours.CpuPer("client", n) / theirs.CpuPer("client", n);
  };
  std::printf("ratio cpu picture %.2f\n", ratio(f.picture, f.xfPicture));
  std::printf("ratio cpu full %.2f\n", ratio(f.full, f.xfFull));
  std::printf("ratio pss %.2f\n", pss(f.picture) / pss(f.xfPicture));
  std::printf("mouse60 extra %.2f\n", f.mouse.CpuPer("client", n) - f.picture.CpuPer("client", n));
}

int SeatsLoad::Run() {
  StartSeat();
  // Their connection lines go to the log too.
  const std::string log = " 2>>" + (root_.Path() / "programs.log").string();
  TestServer block(root_.Path() / "block", "--picture block" + log);
  TestServer full(root_.Path() / "full", "--picture full --fps " + std::to_string(kFullFps) + log);
  if (!block.Ok() || !full.Ok()) throw std::runtime_error("the test servers did not start");
  std::printf("ours: %d workplaces on the moving block, then with the mice moving\n", workplaces_);
  std::fflush(stdout);
  Figures f;
  f.picture = SessionsOfOurs(block, &f.mouse);
  std::printf("ours: the full picture\n");
  std::fflush(stdout);
  f.full = SessionsOfOurs(full, nullptr);
  std::printf("xfreerdp: %d sessions on the moving block, then on the full picture\n", workplaces_);
  std::fflush(stdout);
  f.xfPicture = SessionsOfXfreerdp(block);
  f.xfFull = SessionsOfXfreerdp(full);
  Report(f);
  return 0;
}

}  // namespace
}  // namespace vorlix::test

int main(int argc, char** argv) {
  const int workplaces = argc == 3 ? std::atoi(argv[1]) : 0;
  const int seconds = argc == 3 ? std::atoi(argv[2]) : 0;
  if (workplaces < 1 || workplaces > vorlix::test::kMaxWorkplaces || seconds < 1 ||
      seconds > vorlix::test::kMaxSeconds) {
    std::fprintf(stderr, "usage: seats_load N (1-%d) SECONDS (1-%d)\n",
                 vorlix::test::kMaxWorkplaces, vorlix::test::kMaxSeconds);
    return 2;
  }
  try {
    return vorlix::test::SeatsLoad(workplaces, seconds).Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "seats_load: %s\n", error.what());
    return 1;
  }
}
