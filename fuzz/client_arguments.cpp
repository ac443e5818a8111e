// The client's command line from any bytes: the input split at NUL bytes into at most 16
// arguments. Parsing either raises the conversion error or gives a result consistent with the
// count of arguments; it never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/ClientArguments.h"
#include "common/StrToInt.h"

namespace {

constexpr size_t kMaxArguments = 16;

std::vector<std::string> SplitAtNul(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      args.back() += static_cast<char>(data[i]);
    } else if (args.size() == kMaxArguments) {
      break;
    } else {
      args.emplace_back();
    }
  }
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vorlix::ClientArguments;
  const std::vector<std::string> args = SplitAtNul(data, size);
  try {
    const auto parsed = ClientArguments::Parse(args);
    if (parsed.has_value() != (args.size() >= ClientArguments::kManagerCount)) std::abort();
    if (!parsed) return 0;
    const bool standalone = args.size() == ClientArguments::kStandaloneCount;
    if (parsed->Standalone != standalone) std::abort();
    if (!standalone && (parsed->KbdId != -1 || parsed->MouId != -1)) std::abort();
  } catch (const vorlix::EConvertError& error) {
    if (std::string(error.what()).empty()) std::abort();
  }
  return 0;
}
