#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/devices/DeviceFile.h"
#include "platform/devices/InputProtocol.h"
#include "tests/support/InputServiceFixture.h"

namespace vorlix::platform {
namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr int kCouldNotBecomeNobody = 99;

const std::string kK1Open =
    "\\\\?\\HID#VID_0000&PID_0000#vorlix&k1#{884b96c3-56ef-11d1-bc8c-00a0c91405dd}edo";

// Opens k1 in a child that became nobody with the given groups; the open's result.
int OpenAsNobody(gid_t gid, const std::vector<gid_t>& supplementary) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(supplementary.size(), supplementary.data()) != 0 || ::setgid(gid) != 0 ||
        ::setuid(kNobody) != 0) {
      ::_exit(kCouldNotBecomeNobody);
    }
    DeviceFile file;
    ::_exit(static_cast<int>(DeviceFile::Open(kK1Open, file)));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

}  // namespace
}  // namespace vorlix::platform
