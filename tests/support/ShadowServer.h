#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/HeldLoopbackPort.h"
#include "tests/support/LoopbackAddress.h"
#include "tests/support/ServerStartup.h"
#include "tests/support/ToolProcess.h"

namespace vorlix::test {

// FreeRDP's shadow server sharing an X display of its own, on a held loopback port: TLS only,
// no authentication. The display is an Xvfb covered by one xterm that appends every line typed
// into it to `folder`/typed.txt. The server makes its certificate in `folder`/freerdp/shadow,
// so every instance has its own. Logs: `folder`/xvfb.log and shadow.log.
class ShadowServer {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  explicit ShadowServer(const std::filesystem::path& folder) : typed_(folder / "typed.txt") {
    std::filesystem::create_directories(folder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // -displayfd: Xvfb takes the first free number itself and prints it once it serves.
    // -noreset: else the shadow server's first connection, closed at once, resets the server
    // and its next one is refused.
    xvfb_.emplace("Xvfb -displayfd 1 -noreset -nolisten tcp -screen 0 " + std::to_string(kWidth) +
                  "x" + std::to_string(kHeight) + "x24 2>" + (folder / "xvfb.log").string());
    const auto number = xvfb_->ReadLine(std::chrono::seconds(10));
    if (!number || number->empty()) {
      error_ = "Xvfb did not start: " + FileText(folder / "xvfb.log");
      return;
    }
    display_ = ":" + *number;
    // Without a window manager the keyboard goes to the window under the pointer: the xterm
    // covers the screen, so it gets every key wherever the pointer is. cat writes each line as
    // soon as Return ends it.
    xterm_.emplace("xterm -display " + display_ + " -maximized +sb -e sh -c \"exec cat >> " +
                   typed_.string() + "\" 2>" + (folder / "xterm.log").string());
    if (!WaitUntil([&] { return std::filesystem::exists(typed_); }, deadline)) {
      error_ = "xterm did not start: " + FileText(folder / "xterm.log");
      return;
    }
    shadow_.emplace("env DISPLAY=" + display_ + " XDG_CONFIG_HOME=" + folder.string() +
                    " freerdp-shadow-cli /bind-address:127.0.0.1 /port:" + std::to_string(port_) +
                    " /sec:tls -auth >" + (folder / "shadow.log").string() + " 2>&1");
    if (!WaitUntil([&] { return AcceptsOn("127.0.0.1", port_); }, deadline)) {
      error_ = "freerdp-shadow-cli does not accept on port " + std::to_string(port_) + ": " +
               FileText(folder / "shadow.log");
      return;
    }
    ok_ = true;
  }
  ShadowServer(const ShadowServer&) = delete;
  ShadowServer& operator=(const ShadowServer&) = delete;

  bool Ok() const { return ok_; }
  // What went wrong, with the failing program's log.
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  std::u16string Address() const { return LoopbackAddress(port_); }
  // The X display it shares, ":N".
  const std::string& Display() const { return display_; }
  // Every line typed into the xterm so far, each ended by a line feed.
  std::string Typed() const { return FileText(typed_); }

 private:
  std::filesystem::path typed_;
  HeldLoopbackPort held_{HeldLoopbackPort::Use::kForServer};
  int port_ = held_.Port();
  std::string display_;
  std::string error_;
  bool ok_ = false;
  // Destroyed in reverse: the server goes first, the X server last.
  std::optional<ToolProcess> xvfb_;
  std::optional<ToolProcess> xterm_;
  std::optional<ToolProcess> shadow_;
};

}  // namespace vorlix::test
