#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/HeldLoopbackPort.h"
#include "tests/support/LoopbackAddress.h"
#include "tests/support/RunTool.h"
#include "tests/support/ServerStartup.h"
#include "tests/support/ToolProcess.h"

namespace vorlix::test {

// xrdp and its session manager on held loopback ports, TLS only, showing its log-on screen: a
// log-on as User() starts an Xorg session (xorgxrdp) whose only program is a full-screen xterm
// that appends every line typed into it to Typed(); given an agent, the session starts that
// first, logging to AgentLog(). xrdp passes the "Vorlix" channel and no other.
// Needs root: it creates that user when missing and runs both in mount and PID namespaces of
// their own. In the mount namespace `folder`/sesman.ini stands in for /etc/xrdp/sesman.ini,
// where xrdp looks up the session manager's port, and `folder`/run for /run/xrdp (pid files,
// session sockets). The PID namespace takes every session's processes along when it ends.
// Configuration, certificate and logs (xrdp.log, sesman.log, xrdp.out) are in `folder`.
class XrdpServer {
 public:
  // The colour of the log-on screen around its dialog.
  static constexpr unsigned kLogonBackground = 0x2a5d8f;

  explicit XrdpServer(const std::filesystem::path& folder, const std::filesystem::path& agent = {})
      : folder_(folder) {
    std::filesystem::create_directories(folder);
    HoldDisplays();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    if (::geteuid() != 0) {
      error_ = "xrdp needs root";
      return;
    }
    const auto account = RunTool(Filled(kAccount, folder));
    const auto certificate = RunTool(Filled(kCertificate, folder));
    if (account.exitCode != 0 || certificate.exitCode != 0) {
      error_ = "no test user or certificate: " + account.output + certificate.output;
      return;
    }
    std::ofstream(folder / "xrdp.ini") << Filled(kXrdpIni, folder);
    std::ofstream(folder / "sesman.ini") << Filled(kSesmanIni, folder);
    std::ofstream(folder / "init.sh") << Filled(kInit, folder);
    WriteSession(agent);
    std::filesystem::create_directory(folder / "run");
    // unshare --fork would hold SIGTERM back until its child ends: this shell passes it on.
    process_.emplace(
        Filled("unshare --mount --pid --propagation private sh -c 'setpriv --pdeathsig TERM -- "
               "sh @DIR@/init.sh & trap \"kill -TERM $!; wait\" TERM; wait' >@DIR@/xrdp.out 2>&1",
               folder));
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
  ~XrdpServer() { ::close(displays_); }
  XrdpServer(const XrdpServer&) = delete;
  XrdpServer& operator=(const XrdpServer&) = delete;

  bool Ok() const { return ok_; }
  std::string Typed() const { return FileText(folder_ / "typed"); }
  std::string AgentLog() const { return FileText(folder_ / "agent.log"); }
  // The X display of the session that runs, e.g. ":10"; empty while none runs.
  std::string SessionDisplay() const {
    for (int display = firstDisplay_; display < firstDisplay_ + kDisplays; ++display) {
      if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display))) {
        return ":" + std::to_string(display);
      }
    }
    return {};
  }
  // The session's X authority, for a connection of root's to SessionDisplay().
  static std::string SessionAuthority() { return "/home/" + User() + "/.Xauthority"; }
  // What went wrong, with the logs.
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  std::u16string Address() const { return LoopbackAddress(port_); }
  static std::string User() { return "vorlixtest"; }
  static std::string Password() { return "Quillory-Test-1"; }

 private:
  static constexpr int kDisplays = 10;

  static constexpr const char* kAccount =
      "flock /tmp/vorlix-xrdp-user.lock sh -c 'id -u @USER@ >/dev/null 2>&1 || "
      "/usr/sbin/useradd --create-home --shell /bin/sh @USER@; "
      "echo @USER@:@PASSWORD@ | /usr/sbin/chpasswd'";
  static constexpr const char* kCertificate =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj /CN=localhost "
      "-keyout @DIR@/key.pem -out @DIR@/cert.pem";
  static constexpr const char* kXrdpIni = R"([Globals]
port=tcp://127.0.0.1:@PORT@
fork=true
allow_channels=true
security_layer=tls
crypt_level=none
certificate=@DIR@/cert.pem
key_file=@DIR@/key.pem
ssl_protocols=TLSv1.2, TLSv1.3
ls_top_window_bg_color=2a5d8f
[Logging]
LogFile=@DIR@/xrdp.log
LogLevel=INFO
EnableSyslog=false
EnableConsole=false
[Xorg]
name=Xorg
lib=libxup.so
username=ask
password=ask
ip=127.0.0.1
port=-1
code=20
[Channels]
vorlix=true
)";
  static constexpr const char* kSesmanIni = R"([Globals]
ListenAddress=127.0.0.1
ListenPort=@SESMAN_PORT@
EnableUserWindowManager=false
DefaultWindowManager=@DIR@/session.sh
[Security]
AllowRootLogin=false
AlwaysGroupCheck=false
[Sessions]
X11DisplayOffset=@FIRST_DISPLAY@
MaxSessions=@DISPLAYS@
Policy=Default
[Logging]
LogFile=@DIR@/sesman.log
LogLevel=INFO
EnableSyslog=false
EnableConsole=false
[Xorg]
param=/usr/lib/xorg/Xorg
param=-config
param=xrdp/xorg.conf
param=-noreset
param=-nolisten
param=tcp
param=-logfile
param=.xorgxrdp.%s.log
)";
  // The first process of the PID namespace. On SIGTERM it ends every other one and waits for
  // them (5 s at most), so that a session's Xorg removes its lock file in /tmp.
  static constexpr const char* kInit = R"(mkdir -p /run/xrdp
mount --bind @DIR@/run /run/xrdp || exit 1
mount --bind @DIR@/sesman.ini /etc/xrdp/sesman.ini || exit 1
/usr/sbin/xrdp-sesman --nodaemon --config @DIR@/sesman.ini &
/usr/sbin/xrdp --nodaemon --config @DIR@/xrdp.ini &
trap 'kill -TERM -1; n=0
  while kill -0 -1 2>/dev/null && [ $n -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
  exit 0' TERM
wait
)";

  // The session's script, and the files that the session's user writes.
  void WriteSession(const std::filesystem::path& agent) const {
    std::string script = "#!/bin/sh\n";
    if (!agent.empty()) {
      std::filesystem::copy_file(agent, folder_ / "vorlix-agent",
                                 std::filesystem::copy_options::overwrite_existing);
      script += Filled("@DIR@/vorlix-agent 2>>@DIR@/agent.log &\n", folder_);
    }
    script += Filled("exec xterm -maximized +sb -e sh -c 'exec cat >>@DIR@/typed'\n", folder_);
    std::ofstream(folder_ / "session.sh") << script;
    std::filesystem::permissions(folder_ / "session.sh", std::filesystem::perms(0755));
    for (const char* name : {"typed", "agent.log"}) {
      std::ofstream(folder_ / name);
      std::filesystem::permissions(folder_ / name, std::filesystem::perms(0666));
    }
  }

  // `text` with its @NAME@ fields filled in.
  std::string Filled(std::string text, const std::filesystem::path& folder) const {
    const std::pair<std::string, std::string> fields[] = {
        {"@DIR@", folder.string()},
        {"@PORT@", std::to_string(port_)},
        {"@SESMAN_PORT@", std::to_string(sesmanPort_)},
        {"@FIRST_DISPLAY@", std::to_string(firstDisplay_)},
        {"@DISPLAYS@", std::to_string(kDisplays)},
        {"@USER@", User()},
        {"@PASSWORD@", Password()}};
    for (const auto& [name, value] : fields) {
      for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
        text.replace(at, name.size(), value);
      }
    }
    return text;
  }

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
