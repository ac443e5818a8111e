#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "client/ConnectionState.h"
#include "tests/client/ClientWindowFixture.h"
#include "tests/support/RunTool.h"

namespace vorlix {
namespace {

using namespace std::chrono_literals;

// The keyboard layout that each connection announces: the workplace's value under "Layouts",
// else the console's own, read again at every connect.
class KeyboardLayoutTest : public test::ClientWindowFixture {
 protected:
  void TearDown() override {
    SetConsoleLayout("us");
    ClientWindowFixture::TearDown();
  }
  static void SetConsoleLayout(const std::string& layout) {
    ASSERT_EQ(test::RunTool("setxkbmap -display " + std::string(std::getenv("DISPLAY")) +
                            " -layout " + layout)
                  .exitCode,
              0);
  }
  // Connects, takes the server's word on what the client announced and disconnects again.
  std::string Announced() {
    PressCtrlAltDel();
    EXPECT_TRUE(test::RunEventsUntil([this] { return State() >= CONNECTED; })) << State();
    auto line = server_->ReadLine(10s);
    while (line && line->find("keyboard layout") == std::string::npos)
      line = server_->ReadLine(10s);
    window_->RequestDisconnect();
    ExpectEnd(DISCONNECTED);
    ReleaseCtrlAltDel();
    return line.value_or("no connection");
  }
};

TEST_F(KeyboardLayoutTest, EachConnectionAnnouncesTheWorkplacesLayoutOrElseTheConsoles) {
  ASSERT_FALSE(Monitor().empty());
  Start();
  const struct {
    const char* stored;  // null: no value
    const char* console;
    const char* announced;
  } cases[] = {
      {nullptr, "de", "keyboard layout 0x00000407, type 4"},
      {"fr(bepo)", "de", "keyboard layout 0xA000040C, type 4"},
      {"0x00000411", "us", "keyboard layout 0x00000411, type 7"},
      // Unknown: the console's, and the connection goes ahead.
      {"no-such-layout", "de", "keyboard layout 0x00000407, type 4"},
      {nullptr, "us", "keyboard layout 0x00000409, type 4"},
  };
  int connection = 0;
  for (const auto& c : cases) {
    SetConsoleLayout(c.console);
    StoreLayout(c.stored);
    EXPECT_EQ(Announced(),
              "connection " + std::to_string(++connection) + ": " + std::string(c.announced))
        << (c.stored != nullptr ? c.stored : "no value") << ", console " << c.console;
  }
}

}  // namespace
}  // namespace vorlix
