#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/RegistryKey.h"

// What vorlixreg is asked to do, taken from its command line without touching the registry.
// Bad arguments throw std::invalid_argument with the one-line message the tool prints.
namespace vorlix::platform {

struct VorlixRegArgs {
  std::string command;
  std::string key;  // below the root
  std::optional<std::string> value;
  std::optional<std::string> type;
  std::optional<std::string> data;
  bool force = false;
};

VorlixRegArgs ParseVorlixRegArgs(int argc, const char* const* argv);

// The bytes to store for `text` given as `type` (REG_SZ, REG_DWORD: decimal, 0x-hex or 0-octal
// up to 0xFFFFFFFF, REG_BINARY: pairs of hex digits).
std::string EncodeRegData(std::string_view type, std::string_view text, RegType& regType);

}  // namespace vorlix::platform
