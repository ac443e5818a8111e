#pragma once

#include <string>

namespace vorlix {

// A workplace's sound: the text stored for its monitor under "Audio" ("off", "auto" or a sink's
// name), "auto" when none is stored.
struct WorkplaceAudio {
  enum class Kind { kAuto, kOff, kSink, kInvalid };

  Kind kind = Kind::kAuto;
  std::string text;  // the stored text; empty when none is stored or the value is not text

  // "off" and "auto" in any case; else a sink's name as the sound server allows them (letters,
  // digits, '.', '_', '-', at most 128), which is also all that FreeRDP's arguments carry safely.
  static WorkplaceAudio OfText(const std::string& text);
  // The value of `monitor` (its device name); a value that is not text is invalid.
  static WorkplaceAudio Read(const std::string& monitor);
};

}  // namespace vorlix
