#include "manager/WorkplaceTip.h"

#include <gtest/gtest.h>

#include <string>

#include "common/AudioOutcome.h"
#include "tests/support/StoredValue.h"
#include "tests/support/TempRoot.h"

namespace vorlix {
namespace {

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
    test::StoreValue("Software\\Brackenholt\\Vorlix\\Layouts", "DUMMY1", c.layout);
    test::StoreValue("Software\\Brackenholt\\Vorlix\\Audio", "DUMMY1", c.audio);
    EXPECT_EQ(WorkplaceTip("DUMMY1", c.outcome), c.tip) << c.audio << " " << c.outcome;
  }
  test::StoreValue("Software\\Brackenholt\\Vorlix\\Servers", "DUMMY1", "ts2.lab:3390");
  EXPECT_EQ(WorkplaceTip("DUMMY1", kAudioOff),
            "Server: ts2.lab:3390\nKeyboard layout \"xx\" is not known: the console's layout is "
            "used\nSound: off");
}

}  // namespace
}  // namespace vorlix
