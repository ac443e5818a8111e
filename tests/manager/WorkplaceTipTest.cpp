#include "manager/WorkplaceTip.h"

#include <gtest/gtest.h>

#include <string>

#include "common/AudioOutcome.h"
#include "platform/registry/RegistryKey.h"
#include "tests/support/TempRoot.h"

namespace vorlix {
namespace {

using platform::KeyAccess;
using platform::RegistryKey;

void Store(const char* key, const std::string& text) {
  RegistryKey opened;
  ASSERT_EQ(RegistryKey::Open(key, KeyAccess::Full, true, opened), 0u);
  if (text.empty()) {
    opened.DeleteValue("DUMMY1");
  } else {
    ASSERT_EQ(opened.WriteString("DUMMY1", text), 0u);
  }
}

struct TipCase {
  const char* layout;  // the "Layouts" value; empty for none
  const char* audio;   // the "Audio" value; empty for none
  uint32_t outcome;    // what the client last found
  const char* tip;
};

// A reason for a mute session is told only while the stored value is of the kind the client
// read: a value changed since shows as stored.
TEST(WorkplaceTip, TellsTheLayoutAndWhereTheSoundPlaysOrWhyItIsMute) {
  const test::TempRoot root;
  const TipCase cases[] = {
      {"", "", kAudioNotConnected, "Sound: the sound device at the workplace's keyboard"},
      {"de", "", kAudioPlaying,
       "Keyboard layout: German\nSound: the sound device at the workplace's keyboard"},
      {"", "", kAudioNoDeviceAtHub,
       "No sound device hangs on the hub of the workplace's keyboard: the session is mute"},
      {"", "desk1", kAudioNoDeviceAtHub, "Sound: desk1"},
      {"", "desk1", kAudioPlaying, "Sound: desk1"},
      {"", "desk1", kAudioSinkGone, "Sound device \"desk1\" is not present: the session is mute"},
      {"", "auto", kAudioSinkGone, "Sound: the sound device at the workplace's keyboard"},
      {"", "desk1", kAudioNoSoundServer, "No sound server answers: the session is mute"},
      {"", "off", kAudioNoSoundServer, "Sound: off"},
      {"", "desk 1", kAudioNotConnected,
       "Sound setting \"desk 1\" is not valid: the session is mute"},
      {"xx", "off", kAudioOff,
       "Keyboard layout \"xx\" is not known: the console's layout is used\nSound: off"},
  };
  for (const TipCase& c : cases) {
    Store("Software\\Brackenholt\\Vorlix\\Layouts", c.layout);
    Store("Software\\Brackenholt\\Vorlix\\Audio", c.audio);
    EXPECT_EQ(WorkplaceTip("DUMMY1", c.outcome), c.tip) << c.audio << " " << c.outcome;
  }
  Store("Software\\Brackenholt\\Vorlix\\Servers", "ts2.lab:3390");
  EXPECT_EQ(WorkplaceTip("DUMMY1", kAudioOff),
            "Server: ts2.lab:3390\nKeyboard layout \"xx\" is not known: the console's layout is "
            "used\nSound: off");
}

}  // namespace
}  // namespace vorlix
