#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/AudioOutcome.h"
#include "common/WorkplaceAudio.h"
#include "platform/audio/SoundSinks.h"

namespace vorlix {

// Where a workplace's session plays its sound: a sink of the sound server, or nowhere and why.
// Never the sound server's default sink: that is the console's.
struct AudioChoice {
  AudioOutcome outcome = kAudioOff;
  std::string sink;  // for kAudioPlaying only
};

// Where the keyboard bound to the workplace hangs, as the input service published it.
struct KeyboardPlace {
  std::string bus;
  std::string port;
};

// Lists the sound server's sinks; false when none answers.
using SinkLister = std::function<bool(std::vector<platform::SoundSink>&)>;

// Chooses at connect time, so that a device plugged in or out since counts: the named sink when
// it is present; for "auto" the sink whose card hangs on the keyboard's USB hub in the sysfs tree
// at `sysfsRoot`. The sound server is asked only when there is a sink to look for.
AudioChoice ChooseAudio(const WorkplaceAudio& audio, const KeyboardPlace& keyboard,
                        const std::string& sysfsRoot, const SinkLister& listSinks);

}  // namespace vorlix
