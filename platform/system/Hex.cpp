#include "platform/system/Hex.h"

namespace vorlix::platform {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string HexByte(unsigned char byte, HexCase letters) {
  const char* digits = letters == HexCase::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  return {digits[byte >> 4], digits[byte & 0xF]};
}

std::string HexText(std::string_view bytes, HexCase letters) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char byte : bytes) text += HexByte(static_cast<unsigned char>(byte), letters);
  return text;
}

std::optional<unsigned char> ParseHexByte(std::string_view digits) {
  if (digits.size() != 2) return std::nullopt;
  const int high = DigitValue(digits[0]);
  const int low = DigitValue(digits[1]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<unsigned char>(high << 4 | low);
}

}  // namespace vorlix::platform
