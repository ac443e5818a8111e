#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sinks of the sound server (PulseAudio, or PipeWire's PulseAudio server) that the session's
// sound plays on: the one PULSE_SERVER names, else the user's own.
namespace vorlix::platform {

struct SoundSink {
  std::string name;         // the sink's name, which FreeRDP's pulse backend takes
  std::string description;  // what people call it
  std::string sysfsPath;    // its card's "sysfs.path" ("/devices/.../sound/card1"); may be empty
};

// How long a sound server gets to list its sinks: one that takes longer counts as none.
inline constexpr uint32_t kSoundServerWaitMs = 1000;

// Every sink, in the server's order. False, `out` empty, when no sound server answers in time.
bool ListSoundSinks(std::vector<SoundSink>& out, uint32_t timeoutMs = kSoundServerWaitMs);

}  // namespace vorlix::platform
