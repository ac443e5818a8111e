#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/HeldLoopbackPort.h"
#include "tests/support/LoopbackAddress.h"
#include "tests/support/ServerStartup.h"
#include "tests/support/ToolProcess.h"

namespace vorlix::test {

// The private xrdp of scripts/xrdp-server on held loopback ports and display numbers: TLS only,
// showing its log-on screen; a log-on as User() starts an Xorg session (xorgxrdp) whose only
// program is a full-screen xterm that appends every line typed into it to Typed(); given an
// agent, the session starts that first, logging to AgentLog(). xrdp passes the "Vorlix" channel
// and no other. Needs root. Configuration, certificate and logs (xrdp.log, sesman.log,
// xrdp.out) are in `folder`.
class XrdpServer {
 public:
  // The colour of the log-on screen around its dialog.
  static constexpr unsigned kLogonBackground = 0x2a5d8f;
  // The colour of a session's screen once its xterm shows: xterm's own white background.
  static constexpr unsigned kSessionBackground = 0xffffff;
  // Where xrdp's log-on screen shows on a monitor of 640 x 480, from its top left: the background
  // at the corner, and the dialog, which is centred, up and left of the middle, where a
  // workplace's own cursor starts with its tip and would pass for the dialog.
  static constexpr int kCornerX = 2;
  static constexpr int kCornerY = 2;
  static constexpr int kDialogX = 320 - 40;
  static constexpr int kDialogY = 240 - 40;

  explicit XrdpServer(const std::filesystem::path& folder, const std::filesystem::path& agent = {})
      : folder_(folder) {
    std::filesystem::create_directories(folder);
    HoldDisplays();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    if (::geteuid() != 0) {
      error_ = "xrdp needs root";
      return;
    }
    process_.emplace(std::string(VORLIX_SOURCE_DIR) + "/scripts/xrdp-server " + folder.string() +
                     " " + std::to_string(port_) + " " + std::to_string(sesmanPort_) + " " +
                     std::to_string(firstDisplay_) + " " + std::to_string(kDisplays) + " " +
                     agent.string());
    // The session manager listens on ::1 where the system has IPv6, else on 127.0.0.1.
    const bool up = WaitUntil(
        [&] {
          return AcceptsOn("127.0.0.1", port_) &&
                 (AcceptsOn("::1", sesmanPort_) || AcceptsOn("127.0.0.1", sesmanPort_));
        },
        deadline);
    if (!up) {
      error_ = "xrdp does not accept: " + FileText(folder / "xrdp.out") +
               FileText(folder / "xrdp.log") + FileText(folder / "sesman.log");
      return;
    }
    ok_ = true;
  }
  // The display numbers go only once xrdp and its sessions' X servers are gone: the next server
  // would otherwise find this one's session on them.
  ~XrdpServer() {
    process_.reset();
    ::close(displays_);
  }
  XrdpServer(const XrdpServer&) = delete;
  XrdpServer& operator=(const XrdpServer&) = delete;

  bool Ok() const { return ok_; }
  // What went wrong, with the logs.
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  std::u16string Address() const { return LoopbackAddress(port_); }
  static std::string User() { return "vorlixtest"; }
  // Typed alike on US, German and French keyboards, whatever layout a test announces.
  static std::string Password() { return "VorlixTestSecret"; }
  std::string Typed() const { return FileText(folder_ / "typed"); }
  std::string AgentLog() const { return FileText(folder_ / "agent.log"); }
  // The X display of the last log-on's session, e.g. ":10", as xrdp's log names it; empty before
  // one. A socket left by a session killed earlier must not pass for it.
  std::string SessionDisplay() const {
    const std::string log = FileText(folder_ / "xrdp.log");
    const std::string said = "login successful for user " + User() + " on display ";
    const size_t at = log.rfind(said);
    if (at == std::string::npos) return {};
    const size_t from = at + said.size();
    return ":" + log.substr(from, log.find_first_not_of("0123456789", from) - from);
  }
  // The session's X authority, for a connection of root's to SessionDisplay().
  static std::string SessionAuthority() { return "/home/" + User() + "/.Xauthority"; }

 private:
  static constexpr int kDisplays = 10;

  // kDisplays X display numbers (from :10 on) that no other XrdpServer uses while this one
  // lives, held by a lock. The session manager takes the first number from its offset where no
  // X server runs yet: two of them starting sessions at once would both take :10.
  void HoldDisplays() {
    for (int slot = 0; displays_ < 0 && slot < 50; ++slot) {
      const std::string lock = "/tmp/vorlix-xrdp-displays" + std::to_string(slot) + ".lock";
      const int file = ::open(lock.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
      if (file >= 0 && ::flock(file, LOCK_EX | LOCK_NB) == 0) {
        displays_ = file;
        firstDisplay_ = 10 + slot * kDisplays;
      } else if (file >= 0) {
        ::close(file);
      }
    }
  }

  std::filesystem::path folder_;
  HeldLoopbackPort held_{HeldLoopbackPort::Use::kForServer};
  int port_ = held_.Port();
  HeldLoopbackPort sesmanHeld_{HeldLoopbackPort::Use::kForServer};
  int sesmanPort_ = sesmanHeld_.Port();
  int displays_ = -1;
  int firstDisplay_ = 10;
  std::string error_;
  bool ok_ = false;
  std::optional<ToolProcess> process_;
};

}  // namespace vorlix::test
