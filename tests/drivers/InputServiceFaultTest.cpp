#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/devices/DeviceFile.h"
#include "platform/devices/DeviceInterfaces.h"
#include "platform/devices/FrameSocket.h"
#include "platform/registry/RegistryKey.h"
#include "platform/system/ErrorNumbers.h"
#include "tests/support/InputServiceFixture.h"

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
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A service that does not answer in time gives the caller 1460, and its answer, when it comes
// at last, is not taken for the answer to the next request.
TEST_F(InputServiceFaultTest, AStalledServiceTimesOutAndItsLateAnswerIsPassedOver) {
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
