// Load: one vorlixcln connected to and disconnected from vorlix-testserver CYCLES times (default
// 1000). Prints the client's open descriptors and resident memory after a warm-up and at the end.
// Run by hand: CYCLES=1000 build/bin/connect_cycles_load
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "common/PipeProtocol.h"
#include "platform/registry/RegistryKey.h"
#include "tests/support/InputServiceFixture.h"
#include "tests/support/TestServer.h"
#include "tests/support/XServer.h"
#include "tests/system/ClientProcess.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Usage {
  long descriptors = 0;
  long residentKb = 0;
};

// The vorlixcln this process started: the only child of that name.
pid_t ClientPid() {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, name, state;
    long parent = 0;
    if (stat >> pid >> name >> state >> parent && name == "(vorlixcln)" && parent == ::getpid()) {
      return static_cast<pid_t>(std::stol(pid));
    }
  }
  return -1;
}

Usage UsageOf(pid_t pid) {
  Usage usage;
  const fs::path proc = "/proc/" + std::to_string(pid);
  for ([[maybe_unused]] const auto& fd : fs::directory_iterator(proc / "fd")) ++usage.descriptors;
  std::ifstream status(proc / "status");
  for (std::string key; status >> key;) {
    if (key == "VmRSS:") status >> usage.residentKb;
  }
  return usage;
}

class ConnectCycles : public InputServiceFixture {
 protected:
  uint32_t State() { return client_->Request(CMD_GET_STATE); }
  bool Reach(uint32_t state) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (State() != state) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  std::optional<ClientProcess> client_;
};

TEST_F(ConnectCycles, DescriptorsAndMemoryStayFlat) {
  const char* count = std::getenv("CYCLES");
  const int cycles = count != nullptr ? std::atoi(count) : 1000;
  constexpr int kWarmUp = 20;
  XServer x("800x600+0+0*,640x480+800+0");
  ASSERT_TRUE(x.Ok()) << x.Error();
  x.Use();
  Tool("plug keyboard kbd");
  Tool("plug mouse mou");
  TestServer server(root_.Path());
  ASSERT_TRUE(server.Ok());
  platform::RegistryKey key;
  ASSERT_EQ(platform::RegistryKey::Open("Software\\Brackenholt\\Vorlix", platform::KeyAccess::Full,
                                        true, key),
            0u);
  const std::u16string address = server.Address();
  key.WriteString("TsHostName", std::string(address.begin(), address.end()));
  std::string error;
  // Started as the manager starts it, so that CMD_QUIT ends it through its normal exit.
  ASSERT_TRUE(client_.emplace().Start("1 0 800 480 640", "", error)) << error;
  ASSERT_EQ(client_->Request(CMD_SET_DEVICES, 0), 0u);  // keyboard 0, mouse 0
  const pid_t pid = ClientPid();
  ASSERT_GT(pid, 0);

  Usage warm;
  const auto start = std::chrono::steady_clock::now();
  for (int cycle = 0; cycle < cycles; ++cycle) {
    if (cycle == std::min(kWarmUp, cycles - 1)) warm = UsageOf(pid);
    ASSERT_EQ(client_->Request(CMD_CONNECT), 0u) << "cycle " << cycle;
    ASSERT_TRUE(Reach(6)) << "cycle " << cycle << " never connected";
    ASSERT_EQ(client_->Request(CMD_DISCONNECT), 0u) << "cycle " << cycle;
    ASSERT_TRUE(Reach(2)) << "cycle " << cycle << " never disconnected";
  }
  const Usage end = UsageOf(pid);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << cycles << " cycles in " << seconds << " s\n"
            << "descriptors: " << warm.descriptors << " after " << kWarmUp << " cycles, "
            << end.descriptors << " at the end\n"
            << "resident KiB: " << warm.residentKb << " after " << kWarmUp << " cycles, "
            << end.residentKb << " at the end ("
            << (end.residentKb - warm.residentKb) * 1024.0 / cycles << " bytes a cycle)\n";
  client_.reset();
}

}  // namespace
}  // namespace vorlix::test
