#include "platform/audio/SoundSinks.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <vector>

#include "platform/system/Handle.h"
#include "tests/support/PulseServer.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TempRoot.h"

namespace vorlix::platform {
namespace {

TEST(SoundSinks, ListsEverySinkWithItsCardsPath) {
  const test::TempRoot root;
  const test::PulseServer pulse(
      root.Path() / "pulse",
      {"module-null-sink sink_name=desk1 sink_properties='device.description=Headset "
       "sysfs.path=/devices/usb2/2-2/2-2.4/2-2.4:1.0/sound/card3'",
       "module-null-sink sink_name=desk2"});
  ASSERT_TRUE(pulse.Ok());
  std::vector<SoundSink> sinks;
  ASSERT_TRUE(ListSoundSinks(sinks));
  ASSERT_EQ(sinks.size(), 2u);
  EXPECT_EQ(sinks[0].name, "desk1");
  EXPECT_EQ(sinks[0].description, "Headset");
  EXPECT_EQ(sinks[0].sysfsPath, "/devices/usb2/2-2/2-2.4/2-2.4:1.0/sound/card3");
  EXPECT_EQ(sinks[1].name, "desk2");
  EXPECT_EQ(sinks[1].sysfsPath, "");
}

// A listening socket that nobody serves: the connection is taken into its backlog and never
// answered, as by a sound server that hangs.
TEST(SoundSinks, NoServerOrOneThatNeverAnswersListsNothingInTime) {
  const test::TempRoot root;
  const std::string hanging = (root.Path() / "hanging").string();
  const platform::Handle listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  hanging.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener.Get(), 4), 0);
  for (const std::string& server : {"unix:" + (root.Path() / "none").string(), "unix:" + hanging}) {
    const test::ScopedEnvironmentVariable pulse("PULSE_SERVER", server.c_str());
    std::vector<SoundSink> sinks{{"stale", "", ""}};
    EXPECT_FALSE(ListSoundSinks(sinks, 300)) << server;
    EXPECT_TRUE(sinks.empty()) << server;
  }
}

}  // namespace
}  // namespace vorlix::platform
