#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlix::platform {

enum class HexCase { kLower, kUpper };

// One byte as two hexadecimal digits.
std::string HexByte(unsigned char byte, HexCase letters);

// Every byte as two hexadecimal digits, without separators.
std::string HexText(std::string_view bytes, HexCase letters);

// Two hexadecimal digits of either case as the byte they make; nothing for anything else.
std::optional<unsigned char> ParseHexByte(std::string_view digits);

}  // namespace vorlix::platform
