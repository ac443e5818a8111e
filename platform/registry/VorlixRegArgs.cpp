#include "platform/registry/VorlixRegArgs.h"

#include <cctype>
#include <stdexcept>

#include "platform/registry/RegistryNames.h"
#include "platform/system/Hex.h"
#include "platform/system/LittleEndian.h"

namespace vorlix::platform {

namespace {

namespace names = registry_names;

[[noreturn]] void Refuse(const std::string& message) { throw std::invalid_argument(message); }

// "HKLM\a\b" -> "a\b"; only the local machine's root exists here.
std::string KeyBelowRoot(std::string_view key) {
  const auto parts = names::SplitKeyPath(key);
  if (parts.empty() ||
      !(names::SameName(parts[0], "HKLM") || names::SameName(parts[0], "HKEY_LOCAL_MACHINE"))) {
    Refuse("invalid key name: only HKLM (HKEY_LOCAL_MACHINE) is supported");
  }
  std::string below;
  for (size_t i = 1; i < parts.size(); ++i) below += (i > 1 ? "\\" : "") + parts[i];
  return below;
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// strtoull would also take leading blanks and a sign; only digits are a number here.
std::string EncodeDword(std::string_view text) {
  const std::string number(text);
  size_t used = 0;
  unsigned long long v = 0;
  if (!number.empty() && IsDigit(number[0])) {
    try {
      v = std::stoull(number, &used, 0);
    } catch (const std::exception&) {
      used = 0;
    }
  }
  if (used == 0 || used != number.size() || v > 0xFFFFFFFFull) {
    Refuse("invalid REG_DWORD data: " + number);
  }
  return LittleEndianBytes(static_cast<uint32_t>(v));
}

// Pairs of hex digits only: a blank or a sign in a pair is no data.
std::string EncodeBinary(std::string_view text) {
  if (text.size() % 2 != 0) Refuse("invalid REG_BINARY data: " + std::string(text));
  std::string bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const auto byte = ParseHexByte(text.substr(i, 2));
    if (!byte) Refuse("invalid REG_BINARY data: " + std::string(text));
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

}  // namespace

VorlixRegArgs ParseVorlixRegArgs(int argc, const char* const* argv) {
  if (argc < 3) Refuse("usage: vorlixreg query|add|delete KEY [/v NAME] [/t TYPE] [/d DATA] [/f]");
  VorlixRegArgs args;
  args.command = argv[1];
  args.key = KeyBelowRoot(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) Refuse("option " + option + " needs a value");
      return argv[++i];
    };
    if (names::SameName(option, "/v")) {
      args.value = next();
    } else if (names::SameName(option, "/t")) {
      args.type = next();
    } else if (names::SameName(option, "/d")) {
      args.data = next();
    } else if (names::SameName(option, "/f")) {
      args.force = true;
    } else {
      Refuse("invalid option: " + option);
    }
  }
  return args;
}

std::string EncodeRegData(std::string_view type, std::string_view text, RegType& regType) {
  if (names::SameName(type, "REG_SZ")) {
    regType = REG_SZ;
    return std::string(text);
  }
  if (names::SameName(type, "REG_DWORD")) {
    regType = REG_DWORD;
    return EncodeDword(text);
  }
  if (names::SameName(type, "REG_BINARY")) {
    regType = REG_BINARY;
    return EncodeBinary(text);
  }
  Refuse("unsupported type: " + std::string(type));
}

}  // namespace vorlix::platform
