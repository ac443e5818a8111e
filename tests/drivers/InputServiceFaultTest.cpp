#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/devices/DeviceFile.h"
#include "platform/devices/DeviceInterfaces.h"
#include "platform/devices/FrameSocket.h"
#include "platform/devices/ServiceWatch.h"
#include "platform/registry/RegistryKey.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/system/Event.h"
#include "platform/system/Process.h"
#include "tests/support/ChildExit.h"
#include "tests/support/InputServiceFixture.h"
#include "tests/support/ScopedEnvironmentVariable.h"

namespace vorlix::platform {
namespace {

namespace protocol = input_protocol;

std::string KeyboardOpenName(const std::string& name) {
  return "\\\\?\\HID#VID_0000&PID_0000#vorlix&" + name +
         "#{884b96c3-56ef-11d1-bc8c-00a0c91405dd}edo";
}

std::string Header(uint32_t code, uint32_t length, uint32_t sequence) {
  const protocol::FrameHeader header{code, length, sequence};
  return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

void SendBytes(const Handle& socket, const std::string& bytes) {
  ASSERT_EQ(::send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
}

using InputServiceFaultTest = test::InputServiceFixture;

// Faults that the programs find out only when a limit of theirs runs out: the limits are
// shortened for these tests. A process keeps the limits it first read, so in a run of the whole
// program after other suites these tests may wait the full ones.
class InputServiceLimitsTest : public InputServiceFaultTest {
 protected:
  static void SetUpTestSuite() {
    reply_.emplace("VORLIX_TEST_SERVICE_REPLY_MS", "1000");
    reopen_.emplace("VORLIX_TEST_REOPEN_WINDOW_MS", "2000");
  }
  static void TearDownTestSuite() {
    reply_.reset();
    reopen_.reset();
  }

  static std::optional<test::ScopedEnvironmentVariable> reply_, reopen_;
};
std::optional<test::ScopedEnvironmentVariable> InputServiceLimitsTest::reply_,
    InputServiceLimitsTest::reopen_;

// Peers that stop in the middle of a frame are waited for by nobody: everyone else is served
// meanwhile, and each of them is answered once its frame is whole.
TEST_F(InputServiceFaultTest, HalfAFrameHoldsUpNobodyAndIsAnsweredWhenWhole) {
  const std::string setMode = Header(protocol::kSetMode, 4, 41) + std::string("\x07\0\0\0", 4);
  std::vector<Handle> halves(3);
  for (size_t i = 0; i < halves.size(); ++i) {
    ASSERT_EQ(ConnectToInputService(halves[i]), 0u);
    SendBytes(halves[i], setMode.substr(0, 5 + 4 * i));
  }
  Tool("plug keyboard k1");
  DeviceFile file;
  ASSERT_EQ(DeviceFile::Open(KeyboardOpenName("k1"), file), 0u);
  const uint32_t bound = 1;
  uint32_t returned = 0;
  EXPECT_EQ(file.Control(IOCTL_INPDEV_SET_MODE, &bound, 4, nullptr, 0, returned), 0u);

  for (size_t i = 0; i < halves.size(); ++i) {
    SendBytes(halves[i], setMode.substr(5 + 4 * i));
    protocol::FrameHeader reply{};
    Handle passed;
    ASSERT_EQ(AwaitReply(halves[i].Get(), 41, reply, nullptr, 0, passed), 0u) << "peer " << i;
    EXPECT_EQ(reply.code, ERROR_INVALID_HANDLE) << "peer " << i << " opened nothing";
  }
}

constexpr int kLimit = 3;
constexpr int kFlood = 10;
constexpr int kChildWaitMs = 10000;

class UserLimitTest : public test::InputServiceFixture {
 protected:
  std::string ServiceOptions() const override {
    return "--max-connections-per-user " + std::to_string(kLimit);
  }
};

// A child that became `uid` holds kFlood idle connections and reports how many the service
// closed, once `go` says so.
pid_t Flood(uid_t uid, int report, int go) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  std::vector<Handle> idle(kFlood);
  bool connected = ::setgid(65534) == 0 && ::setuid(uid) == 0;
  for (Handle& socket : idle) connected = connected && ConnectToInputService(socket) == 0;
  const char ready = connected ? 'r' : 'e';
  if (::write(report, &ready, 1) != 1) ::_exit(97);
  pollfd wait{go, POLLIN, 0};
  if (::poll(&wait, 1, kChildWaitMs) != 1) ::_exit(96);
  char closed = 0;
  for (Handle& socket : idle) {
    pollfd p{socket.Get(), POLLRDHUP, 0};
    closed += ::poll(&p, 1, 0) == 1 ? 1 : 0;
  }
  ::_exit(::write(report, &closed, 1) == 1 ? 0 : 95);
}

TEST_F(UserLimitTest, IdleConnectionsOfOneUserDoNotLockOthersOut) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  Tool("plug keyboard k1");
  // Any user may reach the socket: the limit, not the mode, has to keep the flood in bounds.
  std::filesystem::permissions(input_protocol::SocketPath(), std::filesystem::perms::all);
  int report[2];
  int go[2];
  ASSERT_EQ(::pipe(report), 0);
  ASSERT_EQ(::pipe(go), 0);
  const Handle reportRead(report[0]), reportWrite(report[1]), goRead(go[0]), goWrite(go[1]);
  const pid_t child = Flood(12345, reportWrite.Get(), goRead.Get());
  pollfd ready{reportRead.Get(), POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, kGenerous), 1) << "the flooding child did not get ready";
  char byte = 0;
  ASSERT_EQ(::read(reportRead.Get(), &byte, 1), 1);
  ASSERT_EQ(byte, 'r') << "the flooding child could not connect";

  DeviceFile file;
  EXPECT_EQ(DeviceFile::Open(KeyboardOpenName("k1"), file), 0u) << "another user is served";

  ASSERT_EQ(::write(goWrite.Get(), "g", 1), 1);
  pollfd counted{reportRead.Get(), POLLIN, 0};
  ASSERT_EQ(::poll(&counted, 1, kGenerous), 1) << "the flooding child did not report";
  char closed = 0;
  ASSERT_EQ(::read(reportRead.Get(), &closed, 1), 1);
  EXPECT_EQ(closed, kFlood - kLimit) << "connections beyond the limit are closed";
  EXPECT_EQ(test::ChildExitCode(child), 0);
}

// A service that does not answer in time gives the caller 1460, and its answer, when it comes
// at last, is not taken for the answer to the next request.
TEST_F(InputServiceLimitsTest, AStalledServiceTimesOutAndItsLateAnswerIsPassedOver) {
  Tool("plug keyboard k1");
  Tool("plug keyboard k2");
  DeviceFile file;
  ASSERT_EQ(DeviceFile::Open(KeyboardOpenName("k1"), file), 0u);
  const uint32_t badMode = 7;
  const uint32_t bound = 1;
  uint32_t returned = 0;

  ASSERT_EQ(::kill(service_.Pid(), SIGSTOP), 0);
  EXPECT_EQ(file.Control(IOCTL_INPDEV_SET_MODE, &badMode, 4, nullptr, 0, returned), 1460u);
  DeviceFile second;
  EXPECT_EQ(DeviceFile::Open(KeyboardOpenName("k2"), second), 1460u);
  ASSERT_EQ(::kill(service_.Pid(), SIGCONT), 0);

  EXPECT_EQ(file.Control(IOCTL_INPDEV_SET_MODE, &bound, 4, nullptr, 0, returned), 0u)
      << "the late 87 answered the request given up on";
  EXPECT_EQ(file.Control(IOCTL_INPDEV_SET_MODE, &badMode, 4, nullptr, 0, returned), 87u);
  uint32_t bytes = 0;
  char record[12];
  EXPECT_EQ(file.Read(record, sizeof record, bytes), 0u) << "a late answer is no lost service";
}

// The keyboard records waiting in an open, up to 16.
std::vector<RawKeyboardRecord> ReadKeys(DeviceFile& file) {
  std::vector<RawKeyboardRecord> keys(16);
  uint32_t bytes = 0;
  EXPECT_EQ(file.Read(keys.data(), static_cast<uint32_t>(keys.size() * sizeof keys[0]), bytes), 0u);
  keys.resize(bytes / sizeof keys[0]);
  return keys;
}

// One service per machine: a second one is refused before it touches anything, so the first
// one's devices stay published, its readers are not told of a change, and it serves on.
TEST_F(InputServiceFaultTest, ASecondServiceIsRefusedAndLeavesTheFirstAlone) {
  Tool("plug keyboard k1");
  DeviceFile file;
  ASSERT_EQ(DeviceFile::Open(KeyboardOpenName("k1"), file), 0u);
  RegistryKey enumKey;
  ASSERT_EQ(RegistryKey::Open("SYSTEM\\CurrentControlSet\\Services\\kbvorlix\\Enum",
                              KeyAccess::Read, false, enumKey),
            0u);
  Event changed(Event::Reset::Manual);
  ASSERT_EQ(enumKey.NotifyChange(true, changed), 0u);

  Process second;
  ASSERT_EQ(
      Process::Spawn("/usr/bin/setpriv",
                     std::string("setpriv --pdeathsig KILL -- ") + VORLIXINPUTD + " --no-evdev",
                     PriorityClass::Normal, second),
      0u);
  if (second.Wait(kGenerous) != 0) {
    ::kill(second.Pid(), SIGKILL);
    second.Wait(kInfinite);
    FAIL() << "a second service ran beside the first";
  }
  EXPECT_EQ(second.ExitCode(), 1u);
  const Event* events[] = {&changed};
  EXPECT_EQ(WaitAny(events, 300), kWaitTimeout) << "the second service changed the devices";
  std::vector<DeviceInterface> keyboards;
  ASSERT_EQ(EnumerateDeviceInterfaces(kKeyboardClassGuid, keyboards), 0u);
  ASSERT_EQ(keyboards.size(), 1u);
  EXPECT_TRUE(keyboards[0].active);
  uint32_t count = 0;
  EXPECT_EQ(enumKey.ReadInteger("Count", count), 0u);
  EXPECT_EQ(count, 1u);
  Tool("type k1 b");
  const auto keys = ReadKeys(file);
  ASSERT_EQ(keys.size(), 2u) << "the first service serves on";
  EXPECT_EQ(keys[0].makeCode, 0x30);
}

// A reader owns the memory of its ring and may write anything into it, the indices included:
// the service keeps to the ring's bounds, stays up and serves every other reader.
TEST_F(InputServiceFaultTest, GarbageInAReadersRingIndicesHarmsNobodyElse) {
  Tool("plug keyboard k1");
  Tool("plug keyboard k2");
  Handle socket;
  ASSERT_EQ(ConnectToInputService(socket), 0u);
  const std::string name = KeyboardOpenName("k1");
  ASSERT_EQ(SendFrame(socket.Get(), protocol::kOpen, name.data(),
                      static_cast<uint32_t>(name.size()), -1, 1),
            0u);
  protocol::FrameHeader reply{};
  uint32_t recordSize = 0;
  Handle ring;
  ASSERT_EQ(AwaitReply(socket.Get(), 1, reply, &recordSize, sizeof recordSize, ring), 0u);
  ASSERT_EQ(reply.code, 0u);
  ASSERT_TRUE(ring);
  // head, tail, dead and the record size: the ring's first 16 bytes.
  constexpr size_t kHeader = 4 * sizeof(uint32_t);
  void* header = ::mmap(nullptr, kHeader, PROT_READ | PROT_WRITE, MAP_SHARED, ring.Get(), 0);
  ASSERT_NE(header, MAP_FAILED);
  const std::array<uint32_t, 4> garbage[] = {
      {0xFFFFFFFF, 0x12345678, 7, 0xFFFFFFFF},
      {0x80000000, 0x7FFFFFFF, 0, 0},
      {0x000003FF, 0xFFFFFC01, 1, 1},
  };
  for (const auto& words : garbage) {
    std::memcpy(header, words.data(), kHeader);
    Tool("type k1 " + std::string(170, 'a'));
  }
  ::munmap(header, kHeader);

  EXPECT_EQ(service_.Wait(0), ERROR_TIMEOUT) << "the service ended";
  DeviceFile other;
  ASSERT_EQ(DeviceFile::Open(KeyboardOpenName("k2"), other), 0u);
  Tool("type k2 b");
  const auto keys = ReadKeys(other);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].makeCode, 0x30);
  EXPECT_EQ(keys[1].makeCode, 0x30);
}

// The service ends under an open and none comes back: the reader is woken, reads nothing while
// the open tries to reach a new service, and is told of the loss (1167) once the reopen window
// has passed, not before.
TEST_F(InputServiceLimitsTest, AServiceGoneForGoodIsALossAfterTheReopenWindow) {
  using Clock = std::chrono::steady_clock;
  Tool("plug keyboard k1");
  // The open borrows the event, so the event outlives it.
  Event arrived(Event::Reset::Manual);
  DeviceFile file;
  ASSERT_EQ(DeviceFile::Open(KeyboardOpenName("k1"), file), 0u);
  int32_t fd = arrived.Fd();
  uint32_t returned = 0;
  ASSERT_EQ(file.Control(IOCTL_INPDEV_SET_EVENT, &fd, sizeof fd, nullptr, 0, returned), 0u);
  ASSERT_EQ(::kill(service_.Pid(), SIGKILL), 0);
  ASSERT_EQ(service_.Wait(kGenerous), 0u);
  const Event* events[] = {&arrived};
  EXPECT_EQ(WaitAny(events, kGenerous), 0) << "the reader was not woken";

  const auto firstRead = Clock::now();
  char record[12];
  uint32_t bytes = 0;
  uint32_t result = 0;
  while (result == 0 && Clock::now() - firstRead < ReopenWindow() + std::chrono::seconds(5)) {
    result = file.Read(record, sizeof record, bytes);
    EXPECT_EQ(bytes, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(result, ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_GT(Clock::now() - firstRead, ReopenWindow()) << "given up before the window ended";
  EXPECT_EQ(file.Read(record, sizeof record, bytes), ERROR_DEVICE_NOT_CONNECTED);
}

// Device names that differ only in case are different devices with interfaces of their own;
// the first keeps the key its name always had.
TEST_F(InputServiceFaultTest, NamesDifferingOnlyInCaseAreDistinctInterfaces) {
  Tool("plug keyboard Kb");
  Tool("plug keyboard kB");
  auto keyboards = [] {
    std::vector<DeviceInterface> out;
    EXPECT_EQ(EnumerateDeviceInterfaces(kKeyboardClassGuid, out), 0u);
    return out;
  };
  const std::string upper = KeyboardOpenName("Kb");
  const std::string lower = KeyboardOpenName("kB");
  auto found = keyboards();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].path + "edo", upper);
  EXPECT_EQ(found[1].path + "edo", lower);
  EXPECT_TRUE(found[0].active && found[1].active);
  DeviceFile first;
  DeviceFile second;
  EXPECT_EQ(DeviceFile::Open(upper, first), 0u);
  EXPECT_EQ(DeviceFile::Open(lower, second), 0u);

  StopService();
  StartService();
  Tool("plug keyboard kB");
  found = keyboards();
  ASSERT_EQ(found.size(), 2u) << "each found its own key again";
  EXPECT_EQ(found[1].path + "edo", lower);
  EXPECT_FALSE(found[0].active);
  EXPECT_TRUE(found[1].active);
  RegistryKey plain;
  ASSERT_EQ(RegistryKey::Open(std::string("SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\") +
                                  kKeyboardClassGuid +
                                  "\\##?#HID#VID_0000&PID_0000#vorlix&Kb#{884b96c3-56ef-11d1-bc8c-"
                                  "00a0c91405dd}",
                              KeyAccess::Read, false, plain),
            0u);
  std::string stored;
  EXPECT_EQ(plain.ReadString("DevicePath", stored), 0u);
  EXPECT_EQ(stored + "edo", upper);
}

}  // namespace
}  // namespace vorlix::platform
