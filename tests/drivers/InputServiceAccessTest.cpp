#include <grp.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/devices/DeviceFile.h"
#include "platform/devices/DeviceInterfaces.h"
#include "platform/devices/FrameSocket.h"
#include "platform/devices/InputProtocol.h"
#include "platform/system/ErrorNumbers.h"
#include "tests/support/ChildExit.h"
#include "tests/support/InputServiceFixture.h"

namespace vorlix::platform {
namespace {

namespace protocol = input_protocol;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr int kCouldNotBecomeNobody = 99;

const std::string kK1Open =
    "\\\\?\\HID#VID_0000&PID_0000#vorlix&k1#{884b96c3-56ef-11d1-bc8c-00a0c91405dd}edo";

// Runs `body` in a child that became nobody with the given groups; what it returned.
template <typename Body>
int AsNobody(gid_t gid, const std::vector<gid_t>& supplementary, Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(supplementary.size(), supplementary.data()) != 0 || ::setgid(gid) != 0 ||
        ::setuid(kNobody) != 0) {
      ::_exit(kCouldNotBecomeNobody);
    }
    ::_exit(body());
  }
  return test::ChildExitCode(pid);
}

// Opens k1 in a child that became nobody with the given groups; the open's result.
int OpenAsNobody(gid_t gid, const std::vector<gid_t>& supplementary) {
  return AsNobody(gid, supplementary, [] {
    DeviceFile file;
    return static_cast<int>(DeviceFile::Open(kK1Open, file));
  });
}

using InputServiceAccessTest = test::InputServiceFixture;

// No other local user may read a workplace's keyboard: the socket's mode keeps them out, and
// where it was opened up, the service still refuses them by their credentials.
TEST_F(InputServiceAccessTest, OnlyRootAndTheInputGroupAreServed) {
  const group* input = ::getgrnam("input");
  if (::geteuid() != 0 || input == nullptr) GTEST_SKIP() << "needs root and the group input";
  Tool("plug keyboard k1");
  const gid_t inputGid = input->gr_gid;
  // Cases that open the socket to all come last: the first ones meet it as the service left it.
  const struct {
    const char* who;
    bool socketOpenToAll;
    gid_t gid;
    std::vector<gid_t> supplementary;
    int expected;
  } cases[] = {
      {"a stranger", false, kNogroup, {}, 2},
      {"a member of input", false, kNogroup, {inputGid}, 0},
      {"a stranger at an open socket", true, kNogroup, {}, 5},
      {"one whose own group is input", true, inputGid, {}, 0},
  };
  for (const auto& c : cases) {
    if (c.socketOpenToAll) {
      std::filesystem::permissions(input_protocol::SocketPath(), std::filesystem::perms::all);
    }
    EXPECT_EQ(OpenAsNobody(c.gid, c.supplementary), c.expected) << c.who;
  }
}

// A request of vorlixinput's: kind and a second byte, then the device name and records.
std::string DrivePayload(DeviceKind kind, uint8_t second, const std::string& name,
                         const std::string& records = "") {
  return std::string{static_cast<char>(kind), static_cast<char>(second)} + name + records;
}

// Members of input are served as readers, but only root and the service's own user may plug,
// unplug or drive a device: a reader must not type into another workplace.
TEST_F(InputServiceAccessTest, OnlyRootMayPlugUnplugAndDriveDevices) {
  const group* input = ::getgrnam("input");
  if (::geteuid() != 0 || input == nullptr) GTEST_SKIP() << "needs root and the group input";
  Tool("plug keyboard k1");
  DeviceFile file;
  ASSERT_EQ(DeviceFile::Open(kK1Open, file), 0u);
  const std::string keyA("\x07\0\x1E\0\0\0\0\0\0\0\0\0", 12);
  const struct {
    const char* what;
    uint32_t op;
    std::string payload;
  } cases[] = {
      {"plug", protocol::kPlug, DrivePayload(DeviceKind::kKeyboard, 0, "intruder")},
      {"unplug", protocol::kUnplug, DrivePayload(DeviceKind::kKeyboard, 0, "k1")},
      {"input", protocol::kInput, DrivePayload(DeviceKind::kKeyboard, 2, "k1", keyA)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        AsNobody(kNogroup, {input->gr_gid},
                 [&] {
                   Handle socket;
                   uint32_t sequence = 0;
                   if (const uint32_t r = ConnectToInputService(socket)) return static_cast<int>(r);
                   return static_cast<int>(Transact(socket.Get(), sequence, c.op, c.payload.data(),
                                                    static_cast<uint32_t>(c.payload.size())));
                 }),
        static_cast<int>(ERROR_ACCESS_DENIED))
        << c.what;
  }
  std::vector<DeviceInterface> keyboards;
  ASSERT_EQ(EnumerateDeviceInterfaces(kKeyboardClassGuid, keyboards), 0u);
  ASSERT_EQ(keyboards.size(), 1u) << "nothing was plugged";
  EXPECT_TRUE(keyboards[0].active) << "k1 was not unplugged";
  char record[12];
  uint32_t bytes = 0;
  EXPECT_EQ(file.Read(record, sizeof record, bytes), 0u);
  EXPECT_EQ(bytes, 0u) << "nothing was typed";
}

}  // namespace
}  // namespace vorlix::platform
