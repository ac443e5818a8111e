#include "client/AudioChoice.h"

#include <algorithm>

#include "platform/audio/SoundCardAtHub.h"

namespace vorlix {

namespace {

using Kind = WorkplaceAudio::Kind;

AudioChoice SinkWhere(const SinkLister& listSinks, AudioOutcome missing,
                      const std::function<bool(const platform::SoundSink&)>& wanted) {
  std::vector<platform::SoundSink> sinks;
  if (!listSinks(sinks)) return {kAudioNoSoundServer, {}};
  const auto found = std::ranges::find_if(sinks, wanted);
  if (found == sinks.end()) return {missing, {}};
  return {kAudioPlaying, found->name};
}

}  // namespace

AudioChoice ChooseAudio(const WorkplaceAudio& audio, const KeyboardPlace& keyboard,
                        const std::string& sysfsRoot, const SinkLister& listSinks) {
  switch (audio.kind) {
    case Kind::kOff:
      return {kAudioOff, {}};
    case Kind::kInvalid:
      return {kAudioValueInvalid, {}};
    case Kind::kSink:
      return SinkWhere(listSinks, kAudioSinkGone,
                       [&](const platform::SoundSink& sink) { return sink.name == audio.text; });
    case Kind::kAuto:
      break;
  }
  const std::string card = platform::SoundCardAtHub(sysfsRoot, keyboard.bus, keyboard.port);
  if (card.empty()) return {kAudioNoDeviceAtHub, {}};
  // A card the sound server has no sink for cannot play either.
  return SinkWhere(listSinks, kAudioNoDeviceAtHub,
                   [&](const platform::SoundSink& sink) { return sink.sysfsPath == card; });
}

}  // namespace vorlix
