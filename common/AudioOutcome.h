#pragma once

#include <cstdint>

namespace vorlix {

// What became of a workplace's sound when it last connected: the client's answer to
// CMD_GET_AUDIO, for the grid to say where the session plays or why it is mute.
enum AudioOutcome : uint32_t {
  kAudioNotConnected = 0,   // no connect since the client started
  kAudioOff = 1,            // the value says "off"
  kAudioPlaying = 2,        // on the named sink, or on the sound device at the keyboard's hub
  kAudioNoDeviceAtHub = 3,  // "auto", and no sound device hangs on the keyboard's hub
  kAudioSinkGone = 4,       // the named sink is not present
  kAudioNoSoundServer = 5,  // no sound server answered
  kAudioValueInvalid = 6,   // the value is neither "off", "auto" nor a sink's name
};

inline constexpr uint32_t kLastAudioOutcome = kAudioValueInvalid;

}  // namespace vorlix
