// Two workplaces side by side, each session playing a tone of its own on its own test server:
// each workplace's sound reaches the sink its "Audio" value names and no other, the console's
// default sink among them.

// First: it brings Qt in before Xlib, whose macros break Qt.
#include "tests/system/TwoWorkplacesFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/AudioOutcome.h"
#include "tests/support/PulseServer.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToneLevel.h"

namespace vorlix::test {
namespace {

constexpr const char* kMonitors[] = {"DUMMY1", "DUMMY2"};
constexpr int kTones[] = {440, 880};
constexpr int kRecordSeconds = 3;

class WorkplaceSound : public TwoWorkplacesFixture {
 protected:
  void SetUp() override {
    TwoWorkplacesFixture::SetUp();
    // The first sink is the sound server's default: the console's, where no session may play.
    pulse_.emplace(root_.Path() / "pulse",
                   std::vector<std::string>{"module-null-sink sink_name=console",
                                            "module-null-sink sink_name=desk1",
                                            "module-null-sink sink_name=desk2"});
    ASSERT_TRUE(pulse_->Ok());
  }

  static void StoreAudio(int n, const std::string& value) {
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open(kAudioKey, platform::KeyAccess::Full, true, key), 0u);
    ASSERT_EQ(key.WriteString(kMonitors[n], value), 0u);
  }

  // Workplace n logged on to its own server, which plays its tone to a client that takes sound.
  void Connect(int n) {
    servers_[n].emplace(root_.Path() / ("server" + std::to_string(n)),
                        "--tone " + std::to_string(kTones[n]));
    ASSERT_TRUE(servers_[n]->Ok());
    ASSERT_NO_FATAL_FAILURE(StartAndConnect(n, servers_[n]->Address()));
    ASSERT_TRUE(RunEventsUntil([&] { return clients_[n]->Request(CMD_GET_STATE) == kLoggedOn; }));
  }

  // Waits for server n to say that its tone plays.
  bool TonePlays(int n) {
    const std::string wanted = "sound " + std::to_string(kTones[n]) + " Hz";
    while (const auto line = servers_[n]->ReadLine(std::chrono::seconds(20))) {
      if (line->find(wanted) != std::string::npos) return true;
    }
    return false;
  }

  std::optional<PulseServer> pulse_;
  std::optional<TestServer> servers_[2];
};

TEST_F(WorkplaceSound, EachSessionPlaysOnItsOwnSinkOnly) {
  StoreAudio(0, "desk1");
  StoreAudio(1, "desk2");
  ASSERT_NO_FATAL_FAILURE(Connect(0));
  ASSERT_NO_FATAL_FAILURE(Connect(1));
  ASSERT_TRUE(TonePlays(0));
  ASSERT_TRUE(TonePlays(1));
  EXPECT_EQ(clients_[0]->Request(CMD_GET_AUDIO), kAudioPlaying);
  EXPECT_EQ(clients_[1]->Request(CMD_GET_AUDIO), kAudioPlaying);

  const auto recorded =
      PulseServer::Record({"desk1", "desk2", "console"}, root_.Path(), kRecordSeconds);
  const int rate = PulseServer::kRate;
  EXPECT_GT(ToneShare(recorded[0], 440, rate), 0.5) << "desk1 plays workplace 1's tone";
  EXPECT_LT(ToneShare(recorded[0], 880, rate), 0.05) << "and not workplace 2's";
  EXPECT_GT(ToneShare(recorded[1], 880, rate), 0.5) << "desk2 plays workplace 2's tone";
  EXPECT_LT(ToneShare(recorded[1], 440, rate), 0.05) << "and not workplace 1's";
  EXPECT_LT(Rms(recorded[2]), 1.0) << "the console's sink stays silent";
}

struct MuteCase {
  const char* value;
  AudioOutcome outcome;
};

void PrintTo(const MuteCase& c, std::ostream* out) { *out << c.value; }

class WorkplaceMute : public WorkplaceSound, public testing::WithParamInterface<MuteCase> {};

// Workplace 1 plays meanwhile: the recording is known to have run while sound flowed.
TEST_P(WorkplaceMute, LeavesEverySinkSilentAndTheConnectionUp) {
  StoreAudio(0, "desk1");
  StoreAudio(1, GetParam().value);
  ASSERT_NO_FATAL_FAILURE(Connect(0));
  ASSERT_NO_FATAL_FAILURE(Connect(1));
  ASSERT_TRUE(TonePlays(0));
  EXPECT_EQ(clients_[1]->Request(CMD_GET_AUDIO), GetParam().outcome);

  const auto recorded =
      PulseServer::Record({"desk1", "desk2", "console"}, root_.Path(), kRecordSeconds);
  EXPECT_GT(ToneShare(recorded[0], 440, PulseServer::kRate), 0.5) << "workplace 1 plays";
  EXPECT_LT(Rms(recorded[1]), 1.0) << "desk2 stays silent";
  EXPECT_LT(Rms(recorded[2]), 1.0) << "the console's sink stays silent";
  EXPECT_EQ(clients_[1]->Request(CMD_GET_STATE), kLoggedOn);
}

INSTANTIATE_TEST_SUITE_P(OffOrGone, WorkplaceMute,
                         testing::Values(MuteCase{"off", kAudioOff},
                                         MuteCase{"desk9", kAudioSinkGone}),
                         [](const auto& test) { return std::string(test.param.value); });

}  // namespace
}  // namespace vorlix::test
