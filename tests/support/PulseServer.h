#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/RunTool.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/ToolProcess.h"

namespace vorlix::test {

// Debian's PulseAudio, of the test's own: its state in `folder`, no system instance, none of its
// default modules, anyone may connect to its socket. PULSE_SERVER names it while the object
// lives, so that the test and every program it starts play and list there.
class PulseServer {
 public:
  // `modules`: more modules to load, as pactl takes them ("module-null-sink sink_name=desk1").
  PulseServer(const std::filesystem::path& folder, const std::vector<std::string>& modules)
      : socket_(folder / "native"), server_("PULSE_SERVER", ("unix:" + socket_.string()).c_str()) {
    std::filesystem::create_directories(folder / "home");
    std::filesystem::create_directories(folder / "run");
    std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
    std::string command = "env HOME=" + (folder / "home").string() +
                          " XDG_RUNTIME_DIR=" + (folder / "run").string() +
                          " pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit"
                          " --disable-shm=yes --log-target=stderr --log-level=error"
                          " -L 'module-native-protocol-unix auth-anonymous=1 socket=" +
                          socket_.string() + "'";
    for (const std::string& module : modules) command += " -L \"" + module + "\"";
    daemon_.emplace(command);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(ok_ = RunTool("pactl info").exitCode == 0) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  bool Ok() const { return ok_; }

  // Records what sink `sink` plays for `seconds`: mono 16-bit samples at kRate, each sink's
  // recording running at the same time as the others'.
  static std::vector<std::vector<int16_t>> Record(const std::vector<std::string>& sinks,
                                                  const std::filesystem::path& folder,
                                                  int seconds) {
    std::string command;
    for (const std::string& sink : sinks) {
      command += "timeout " + std::to_string(seconds) + " parec --raw --format=s16le" +
                 " --channels=1 --rate=" + std::to_string(kRate) + " -d " + sink + ".monitor > " +
                 (folder / (sink + ".raw")).string() + " & ";
    }
    RunTool(command + "wait");
    std::vector<std::vector<int16_t>> recordings;
    for (const std::string& sink : sinks) recordings.push_back(Samples(folder / (sink + ".raw")));
    return recordings;
  }

  static constexpr int kRate = 16000;

 private:
  static std::vector<int16_t> Samples(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    std::vector<int16_t> samples(error ? 0 : size / sizeof(int16_t));
    FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return {};
    samples.resize(std::fread(samples.data(), sizeof(int16_t), samples.size(), in));
    std::fclose(in);
    return samples;
  }

  std::filesystem::path socket_;
  ScopedEnvironmentVariable server_;
  std::optional<ToolProcess> daemon_;
  bool ok_ = false;
};

}  // namespace vorlix::test
