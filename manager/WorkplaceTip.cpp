#include "manager/WorkplaceTip.h"

#include "common/AudioOutcome.h"
#include "common/StringTable.h"
#include "common/WorkplaceAudio.h"
#include "common/WorkplaceLayout.h"
#include "common/WorkplaceRouting.h"
#include "platform/rdp/KeyboardLayouts.h"

namespace vorlix {

namespace {

using Kind = WorkplaceAudio::Kind;

// What the workplace's keyboard layout is, or why the stored one is not used; empty for the
// console's own.
std::string LayoutTip(const std::string& monitor) {
  const WorkplaceLayout layout = WorkplaceLayout::Read(monitor);
  if (layout.Unknown()) return FormatText(LoadStr(1080), layout.text);
  if (layout.id == 0) return {};
  return FormatText(LoadStr(1084), platform::KeyboardLayoutName(layout.id));
}

// Why the last connect left the session mute, as long as the value it read is still the kind
// stored; empty otherwise.
std::string MuteReason(const WorkplaceAudio& audio, uint32_t outcome) {
  const bool lookedForSink = audio.kind == Kind::kAuto || audio.kind == Kind::kSink;
  if (outcome == kAudioNoSoundServer && lookedForSink) return LoadStr(1100);
  if (outcome == kAudioNoDeviceAtHub && audio.kind == Kind::kAuto) return LoadStr(1098);
  if (outcome == kAudioSinkGone && audio.kind == Kind::kSink) {
    return FormatText(LoadStr(1099), audio.text);
  }
  return {};
}

std::string AudioTip(const std::string& monitor, uint32_t outcome) {
  const WorkplaceAudio audio = WorkplaceAudio::Read(monitor);
  if (std::string reason = MuteReason(audio, outcome); !reason.empty()) return reason;
  switch (audio.kind) {
    case Kind::kOff:
      return LoadStr(1095);
    case Kind::kSink:
      return FormatText(LoadStr(1097), audio.text);
    case Kind::kInvalid:
      return FormatText(LoadStr(1101), audio.text);
    case Kind::kAuto:
      break;
  }
  return LoadStr(1096);
}

}  // namespace

std::string WorkplaceTip(const std::string& monitor, uint32_t audio) {
  std::string tip;
  const std::string server = WorkplaceRouting::Read(monitor, "").server;
  for (const std::string& line : {server.empty() ? server : FormatText(LoadStr(1105), server),
                                  LayoutTip(monitor), AudioTip(monitor, audio)}) {
    if (line.empty()) continue;
    tip += (tip.empty() ? "" : "\n") + line;
  }
  return tip;
}

}  // namespace vorlix
