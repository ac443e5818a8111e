// Value files as another process (or a damaged disk) may leave them: the input names the file
// and fills it, under a temporary VORLIX_ROOT; then the key is listed and every value read as
// each type. The name also goes through the name escaping both ways.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzRoot.h"
#include "fuzz/Require.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryNames.h"
#include "platform/registry/TRegistry.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/system/MachinePaths.h"

namespace {

using namespace vorlix;
using namespace vorlix::platform;
using fuzz::Require;
namespace names = registry_names;

constexpr std::string_view kKey = "Fuzz";
std::string gFolder;

void CheckNames(std::string_view name) {
  const std::string escaped = names::Escape(name);
  Require(escaped.find_first_of(std::string_view("/\0", 2)) == std::string::npos,
          "an escaped name is one file name");
  Require(escaped.empty() || escaped.front() != '.', "an escaped name is no dot file");
  if (!name.empty()) Require(names::KeyNameOf(escaped) == name, "key names come back");
  Require(names::ValueNameOf(names::ValueFileName(name)) == name, "value names come back");
  if (const auto unescaped = names::Unescape(name)) {
    Require(names::Escape(*unescaped) == name, "only what Escape makes is unescaped");
  }
  for (const std::string& part : names::SplitKeyPath(name)) {
    Require(!part.empty() && part.find('\\') == std::string::npos, "path parts are names");
  }
}

bool IsFileName(std::string_view name) {
  return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

void WriteFile(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Require(fd >= 0, "the fuzz value file can be made");
  Require(::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()),
          "the fuzz value file can be written");
  ::close(fd);
}

// Every value the key lists is found again and read without harm, as each type.
void ReadEveryValue() {
  RegistryKey key;
  Require(RegistryKey::Open(kKey, KeyAccess::Read, false, key) == 0, "the key opens");
  std::vector<std::string> values;
  Require(key.ValueNames(values) == 0, "the key lists its values");
  TRegistry registry(KeyAccess::Read);
  Require(registry.OpenKeyReadOnly(kKey), "the key opens for the forms");
  for (const std::string& name : values) {
    RegType type = REG_NONE;
    std::string data;
    const uint32_t error = key.QueryValue(name, type, data);
    Require(error == 0 || error == ERROR_INVALID_DATA, "a listed value is found");
    std::string text;
    uint32_t number = 0;
    key.ReadString(name, text);
    key.ReadInteger(name, number);
    try {
      registry.ReadString(name);
      registry.ReadInteger(name);
    } catch (const ERegistryException&) {
    }
    Require(registry.ValueExists(name) == (error == 0), "exists when readable");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Removed when the fuzzer exits.
  static fuzz::FuzzRoot root;
  RegistryKey key;
  Require(RegistryKey::Open(kKey, KeyAccess::Full, true, key) == 0, "the fuzz key is made");
  gFolder = RegistryRoot() + "/" + names::Escape(kKey) + "/";
  return 0;
}

// The file name, a newline, the file's content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view name = input.substr(0, newline);
  CheckNames(name);
  if (newline == std::string_view::npos || !IsFileName(name)) return 0;
  const std::string path = gFolder + std::string(name);
  WriteFile(path, input.substr(newline + 1));
  ReadEveryValue();
  ::unlink(path.c_str());
  return 0;
}
