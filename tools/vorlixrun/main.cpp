// vorlixrun: carries out the log-on start list. The XDG autostart entry vorlix-run.desktop starts
// it in every desktop session; it starts each text value of
// HKLM\Software\Microsoft\Windows\CurrentVersion\Run as a command line and ends. A program named
// without a folder is looked up in PATH. Each runs in a session of its own, so that it outlives
// vorlixrun and is not hung up with a terminal vorlixrun was started from.
// Exit 0 when everything listed was started (a missing key lists nothing), 1 with a line per
// failure otherwise.
#include <spawn.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/RegistryKey.h"
#include "platform/system/CommandLine.h"
#include "platform/system/ErrorNumbers.h"

extern char** environ;

namespace {

using vorlix::platform::RegistryKey;

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

struct StartEntry {
  std::string name;
  std::string commandLine;
};

// The key's text values; values of other types are no command lines.
std::vector<StartEntry> StartList(const RegistryKey& key) {
  std::vector<std::string> names;
  key.ValueNames(names);
  std::vector<StartEntry> entries;
  for (std::string& name : names) {
    std::string commandLine;
    if (key.ReadString(name, commandLine) == 0) entries.push_back({std::move(name), commandLine});
  }
  return entries;
}

// 0 when the command line was started or is empty, else the errno of the failed start.
int StartDetached(const std::string& commandLine) {
  std::vector<std::string> args = vorlix::platform::SplitCommandLine(commandLine);
  if (args.empty()) return 0;
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  return error;
}

}  // namespace

int main() {
  RegistryKey key;
  const uint32_t error = RegistryKey::Open(kRunKey, vorlix::platform::KeyAccess::Read, false, key);
  if (error == vorlix::ERROR_FILE_NOT_FOUND) return 0;
  if (error != 0) {
    std::cerr << "vorlixrun: cannot open HKLM\\" << kRunKey << " (error " << error << ")\n";
    return 1;
  }
  int exitCode = 0;
  for (const StartEntry& entry : StartList(key)) {
    if (const int failed = StartDetached(entry.commandLine)) {
      std::cerr << "vorlixrun: cannot start " << entry.name << " (" << entry.commandLine
                << "): " << std::strerror(failed) << '\n';
      exitCode = 1;
    }
  }
  return exitCode;
}
