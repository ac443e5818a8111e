#include "client/AudioChoice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempRoot.h"

namespace vorlix {
namespace {

namespace fs = std::filesystem;
using platform::SoundSink;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A stand-in sysfs tree as the kernel lays it out, on USB bus 2: a desk hub at root port 2 with
// two cards, another hub at root port 3 with one, a hub at root port 5 whose card the sound server
// has no sink for, a card on the computer's own root port 1 and the PC's own card; each linked
// from class/sound like the kernel's.
class StandInSysfs {
 public:
  explicit StandInSysfs(const fs::path& root) : root_(root) {
    fs::create_directories(root_ / "class/sound");
    Card(0, "devices/pci0000:00/0000:00:1f.3/sound");
    Card(1, UsbCard("2-3/2-3.1"));
    Card(3, UsbCard("2-2/2-2.4"));
    Card(2, UsbCard("2-2/2-2.2"));
    Card(4, UsbCard("2-1"));
    Card(5, UsbCard("2-5/2-5.1"));
  }
  const fs::path& Root() const { return root_; }
  // Card n's path below the USB device at `usb` ("2-2/2-2.4"), as the sound server names it.
  static std::string CardPath(const std::string& usb, int n) {
    const std::string device = usb.substr(usb.rfind('/') + 1);
    return "/devices/pci0000:00/0000:00:14.0/usb2/" + usb + "/" + device + ":1.0/sound/card" +
           std::to_string(n);
  }

 private:
  // The sound folder of the USB device at `usb`; each USB device on the way gets the busnum and
  // devpath that tell where it hangs.
  std::string UsbCard(const std::string& usb) {
    const fs::path bus = root_ / "devices/pci0000:00/0000:00:14.0/usb2";
    fs::path at;
    for (const std::string& part : {usb.substr(0, usb.find('/')), usb}) {
      at = bus / part;
      Write(at / "busnum", "2\n");
      const std::string name = at.filename().string();
      Write(at / "devpath", name.substr(name.find('-') + 1) + "\n");
    }
    return fs::relative(at / (at.filename().string() + ":1.0/sound"), root_).string();
  }
  void Card(int n, const std::string& folder) {
    const std::string name = "card" + std::to_string(n);
    fs::create_directories(root_ / folder / name);
    fs::create_directory_symlink(fs::relative(root_ / folder / name, root_ / "class/sound"),
                                 root_ / "class/sound" / name);
  }

  fs::path root_;
};

struct ChoiceCase {
  const char* what;
  std::string stored;  // the "Audio" value's text; empty for none
  KeyboardPlace keyboard;
  bool serverAnswers;
  AudioChoice expected;
  bool asksServer;
};

TEST(AudioChoice, FollowsTheStoredValueAndTheKeyboardsHub) {
  const test::TempRoot temp;
  const StandInSysfs sysfs(temp.Path() / "sys");
  const std::vector<SoundSink> sinks = {
      {"builtin", "Built-in Audio", "/devices/pci0000:00/0000:00:1f.3/sound/card0"},
      {"other_hub", "Other desk", StandInSysfs::CardPath("2-3/2-3.1", 1)},
      {"desk_speakers", "Speakers", StandInSysfs::CardPath("2-2/2-2.4", 3)},
      {"desk_headset", "Headset", StandInSysfs::CardPath("2-2/2-2.2", 2)},
      {"root_port", "Plugged into the PC", StandInSysfs::CardPath("2-1", 4)},
      {"desk1", "Null sink", ""},
  };
  const ChoiceCase cases[] = {
      {"none stored: auto, the lowest card on the keyboard's hub",
       "",
       {"2", "2.1"},
       true,
       {kAudioPlaying, "desk_headset"},
       true},
      {"auto in any case, another hub's card",
       "AUTO",
       {"2", "3.2"},
       true,
       {kAudioPlaying, "other_hub"},
       true},
      {"auto: a hub without a card", "auto", {"2", "4.1"}, true, {kAudioNoDeviceAtHub, ""}, false},
      {"auto: another bus is another hub",
       "auto",
       {"3", "2.1"},
       true,
       {kAudioNoDeviceAtHub, ""},
       false},
      {"auto: a keyboard on the computer's own port is at no desk",
       "auto",
       {"2", "1"},
       true,
       {kAudioNoDeviceAtHub, ""},
       false},
      {"auto: a keyboard off USB", "auto", {"", ""}, true, {kAudioNoDeviceAtHub, ""}, false},
      {"auto: a card the sound server has no sink for",
       "auto",
       {"2", "5.3"},
       true,
       {kAudioNoDeviceAtHub, ""},
       true},
      {"auto: no sound server", "auto", {"2", "2.1"}, false, {kAudioNoSoundServer, ""}, true},
      {"a named sink that is present", "desk1", {"", ""}, true, {kAudioPlaying, "desk1"}, true},
      {"a named sink that is gone", "desk9", {"", ""}, true, {kAudioSinkGone, ""}, true},
      {"a named sink, no sound server", "desk1", {"", ""}, false, {kAudioNoSoundServer, ""}, true},
      {"off in any case", "Off", {"2", "2.1"}, true, {kAudioOff, ""}, false},
      {"a value that is no sink's name",
       "desk1,dev:x",
       {"", ""},
       true,
       {kAudioValueInvalid, ""},
       false},
      {"a name longer than the sound server allows",
       std::string(129, 'a'),
       {"", ""},
       true,
       {kAudioValueInvalid, ""},
       false},
  };
  for (const ChoiceCase& c : cases) {
    int asked = 0;
    const AudioChoice choice =
        ChooseAudio(c.stored.empty() ? WorkplaceAudio{} : WorkplaceAudio::OfText(c.stored),
                    c.keyboard, sysfs.Root().string(), [&](std::vector<SoundSink>& out) {
                      ++asked;
                      if (c.serverAnswers) out = sinks;
                      return c.serverAnswers;
                    });
    EXPECT_EQ(choice.outcome, c.expected.outcome) << c.what;
    EXPECT_EQ(choice.sink, c.expected.sink) << c.what;
    EXPECT_EQ(asked, c.asksServer ? 1 : 0) << c.what;
  }
}

}  // namespace
}  // namespace vorlix
