#include "common/WorkplaceAudio.h"

#include <algorithm>

#include "common/SettingsKeys.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/TRegistry.h"

namespace vorlix {

namespace {

constexpr size_t kMaxSinkName = 128;

bool IsSinkNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

bool SameWord(const std::string& text, const char* word) {
  return std::ranges::equal(text, std::string_view(word), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

}  // namespace

WorkplaceAudio WorkplaceAudio::OfText(const std::string& text) {
  WorkplaceAudio audio{Kind::kSink, text};
  if (SameWord(text, "auto")) {
    audio.kind = Kind::kAuto;
  } else if (SameWord(text, "off")) {
    audio.kind = Kind::kOff;
  } else if (text.empty() || text.size() > kMaxSinkName ||
             !std::ranges::all_of(text, IsSinkNameCharacter)) {
    audio.kind = Kind::kInvalid;
  }
  return audio;
}

WorkplaceAudio WorkplaceAudio::Read(const std::string& monitor) {
  platform::TRegistry reg(platform::KeyAccess::Read);
  if (monitor.empty() || !reg.OpenKeyReadOnly(kAudioKey) || !reg.ValueExists(monitor)) return {};
  try {
    return OfText(reg.ReadString(monitor));
  } catch (const platform::ERegistryException&) {
    return {Kind::kInvalid, {}};
  }
}

}  // namespace vorlix
