// A server that stops reading for a while but goes on sending its picture: the client's threads
// that read the server and draw its picture must not wait for the writes that pile up meanwhile.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "client/ConnectionState.h"
#include "tests/client/ClientWindowFixture.h"
#include "tests/support/ArrowOnScreen.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RecordedInput.h"
#include "tests/support/ScreenSamples.h"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// This process's connection to the loopback port `port`; -1 when there is none.
int ConnectionTo(int port) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    int type = 0;
    socklen_t typeSize = sizeof type;
    sockaddr_in peer{};
    socklen_t peerSize = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) == 0 && type == SOCK_STREAM &&
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0 &&
        peer.sin_family == AF_INET && ntohs(peer.sin_port) == port) {
      return fd;
    }
  }
  return -1;
}

int PortOf(const std::u16string& address) {
  return std::stoi(std::string(address.begin() + address.rfind(u':') + 1, address.end()));
}

std::vector<unsigned long> Workplace() { return test::ScreenSamples(800, 0, 640, 480, 8); }

class StalledServerTest : public test::ClientWindowFixture {};

TEST_F(StalledServerTest, AServerThatStopsReadingHoldsUpNeitherTheWindowNorThePicture) {
  // The agent asks often, so that the window's own answers meet the full connection too.
  Start("--cursor 100,80 --query 300 --stall-reads 10");
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
  ASSERT_TRUE(test::RunEventsUntil([] { return test::ShowsArrowAt(900, 80); }));
  // A send buffer this small fills within the stall's first moments; the kernel would
  // otherwise let it grow to megabytes.
  const int socket = ConnectionTo(PortOf(server_->Address()));
  ASSERT_GE(socket, 0);
  const int small = 4096;
  ASSERT_EQ(::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);

  // The window's thread is held up when one round of its events takes long.
  const auto stallEnds = Clock::now() + 8s;
  Clock::duration longest{};
  int moves = 0;
  bool repainted = false;
  const std::vector<unsigned long> before = Workplace();
  // Back and forth, 300 pixels a way, so that the cursor stays clear of the window's edges.
  int lastX = 100;
  while (Clock::now() < stallEnds) {
    const int dx = (moves / 300) % 2 == 0 ? 1 : -1;
    Tool("move mou " + std::to_string(dx) + " 0");
    lastX += dx;
    ++moves;
    if (!repainted && moves % 25 == 0) repainted = Workplace() != before;
    const auto round = Clock::now();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    longest = std::max(longest, Clock::now() - round);
  }
  EXPECT_LT(longest, 1s) << "the window's thread was held up";
  EXPECT_TRUE(repainted) << "the picture stood still";
  EXPECT_EQ(State(), LOGGEDON);

  // Read again, the server has every position in the order sent, the last where the cursor is.
  std::vector<test::RecordedUnit> positions;
  EXPECT_TRUE(test::RunEventsUntil(
      [&] {
        positions.clear();
        for (const auto& unit : test::RecordedInput(server_->Recorded())) {
          if (unit.type == kUnitTypeMouse && unit.mouseFlags == kPositionUnitFlags) {
            positions.push_back(unit);
          }
        }
        return !positions.empty() && positions.back().dx == lastX;
      },
      30s))
      << (positions.empty() ? -1 : positions.back().dx) << " instead of " << lastX;
  for (size_t i = 1; i < positions.size(); ++i) {
    EXPECT_LT(positions[i - 1].sequence, positions[i].sequence) << "message " << i;
  }
  EXPECT_TRUE(test::RunEventsUntil([&] { return test::ShowsArrowAt(800 + lastX, 80); }));
}

}  // namespace
}  // namespace vorlix
