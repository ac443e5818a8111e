// vorlixreg's command line: the input's NUL-separated parts are its arguments. A bad command
// line must be refused with a message, never end the process or crash; the data of an add must
// be encoded only when it is what its type accepts.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Require.h"
#include "platform/registry/VorlixRegArgs.h"

namespace {

using namespace vorlix::platform;
using vorlix::fuzz::Require;

// More than the tool's longest command line has.
constexpr size_t kMaxArguments = 16;

bool IsHexText(std::string_view text) {
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

void CheckEncoded(const std::string& type, const std::string& text, RegType regType,
                  const std::string& bytes) {
  if (regType == REG_DWORD) {
    Require(bytes.size() == 4, "a REG_DWORD is 4 bytes");
    Require(!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])),
            "a REG_DWORD is written with digits");
  } else if (regType == REG_BINARY) {
    Require(bytes.size() * 2 == text.size() && IsHexText(text), "REG_BINARY is hex pairs");
  } else {
    Require(regType == REG_SZ && bytes == text, "REG_SZ is the text itself");
  }
  Require(!type.empty(), "a type was named");
}

void Encode(const VorlixRegArgs& args) {
  RegType regType = REG_NONE;
  const std::string type = args.type.value_or("REG_SZ");
  const std::string text = args.data.value_or("");
  try {
    const std::string bytes = EncodeRegData(type, text, regType);
    CheckEncoded(type, text, regType, bytes);
  } catch (const std::invalid_argument& refused) {
    Require(*refused.what() != '\0', "a refusal says why");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts{"vorlixreg"};
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty() && parts.size() < kMaxArguments) {
    const size_t end = std::min(input.find('\0'), input.size());
    parts.emplace_back(input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  std::vector<const char*> argv;
  for (const std::string& part : parts) argv.push_back(part.c_str());
  try {
    Encode(ParseVorlixRegArgs(static_cast<int>(argv.size()), argv.data()));
  } catch (const std::invalid_argument& refused) {
    Require(*refused.what() != '\0', "a refusal says why");
  }
  return 0;
}
