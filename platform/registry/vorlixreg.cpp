// vorlixreg: the administrator's registry tool.
//   vorlixreg query KEY [/v NAME]
//   vorlixreg add KEY [/v NAME /t REG_SZ|REG_DWORD|REG_BINARY /d DATA] [/f]
//   vorlixreg delete KEY [/v NAME] [/f]
// KEY is written like HKLM\Software\Brackenholt\Vorlix. Exit 0 on success, 1 with a one-line
// message on error. Without /f, overwriting or deleting asks on standard input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryNames.h"
#include "platform/registry/VorlixRegArgs.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/system/Hex.h"
#include "platform/system/LittleEndian.h"

namespace {

using vorlix::platform::HexCase;
using vorlix::platform::HexText;
using vorlix::platform::KeyAccess;
using vorlix::platform::LoadLittleEndian;
using vorlix::platform::RegistryKey;
using vorlix::platform::RegType;
namespace names = vorlix::platform::registry_names;

constexpr const char* kRootName = "HKEY_LOCAL_MACHINE";

using Args = vorlix::platform::VorlixRegArgs;

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

std::string Describe(uint32_t error) {
  switch (error) {
    case vorlix::ERROR_FILE_NOT_FOUND:
      return "the system was unable to find the specified registry key or value";
    case vorlix::ERROR_ACCESS_DENIED:
      return "access is denied";
    case vorlix::ERROR_UNSUPPORTED_TYPE:
      return "the value has another type";
    case vorlix::ERROR_INVALID_DATA:
      return "the value's stored data is damaged";
    default:
      return "registry error " + std::to_string(error);
  }
}

void Check(uint32_t error) {
  if (error) Fail(Describe(error));
}

bool Confirm(const Args& args, const std::string& question) {
  if (args.force) return true;
  std::cerr << question << " (Yes/No)? ";
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  return names::SameName(answer, "y") || names::SameName(answer, "yes");
}

std::string FullName(const std::string& key) {
  return key.empty() ? kRootName : std::string(kRootName) + "\\" + key;
}

const char* TypeName(RegType type) {
  switch (type) {
    case vorlix::platform::REG_SZ:
      return "REG_SZ";
    case vorlix::platform::REG_DWORD:
      return "REG_DWORD";
    case vorlix::platform::REG_BINARY:
      return "REG_BINARY";
    default:
      return "REG_NONE";
  }
}

std::string Show(RegType type, const std::string& data) {
  char buffer[16];
  if (type == vorlix::platform::REG_DWORD && data.size() == 4) {
    std::snprintf(buffer, sizeof buffer, "0x%x", LoadLittleEndian<uint32_t>(data.data()));
    return buffer;
  }
  if (type == vorlix::platform::REG_SZ) return data;
  return HexText(data, HexCase::kUpper);
}

std::string ValueLine(const RegistryKey& key, const std::string& name) {
  RegType type = vorlix::platform::REG_NONE;
  std::string data;
  Check(key.QueryValue(name, type, data));
  return "    " + (name.empty() ? std::string("(Default)") : name) + "    " + TypeName(type) +
         "    " + Show(type, data) + "\n";
}

// Everything is gathered first, so that an error prints its one line and nothing else.
int Query(const Args& args) {
  RegistryKey key;
  Check(RegistryKey::Open(args.key, KeyAccess::Read, false, key));
  std::vector<std::string> values, subkeys;
  Check(key.ValueNames(values));
  std::string out = FullName(key.Path()) + "\n";
  if (args.value) {
    // Shown with the name's stored spelling.
    const auto stored = std::find_if(values.begin(), values.end(), [&](const std::string& name) {
      return names::SameName(name, *args.value);
    });
    out += ValueLine(key, stored == values.end() ? *args.value : *stored);
  } else {
    Check(key.SubkeyNames(subkeys));
    for (const auto& name : values) out += ValueLine(key, name);
    if (!subkeys.empty()) out += "\n";
    for (const auto& name : subkeys) out += FullName(key.Path() + "\\" + name) + "\n";
  }
  std::cout << out;
  return 0;
}

int Add(const Args& args) {
  RegistryKey key;
  Check(RegistryKey::Open(args.key, KeyAccess::Full, true, key));
  if (!args.value) return 0;
  RegType type = vorlix::platform::REG_SZ;
  const std::string data =
      vorlix::platform::EncodeRegData(args.type.value_or("REG_SZ"), args.data.value_or(""), type);
  RegType oldType = vorlix::platform::REG_NONE;
  std::string oldData;
  if (key.QueryValue(*args.value, oldType, oldData) == 0 &&
      !Confirm(args, "Value " + *args.value + " exists, overwrite")) {
    Fail("the operation was cancelled");
  }
  Check(key.SetValue(*args.value, type, data));
  return 0;
}

int Delete(const Args& args) {
  if (!args.value) {
    RegistryKey key;
    Check(RegistryKey::Open(args.key, KeyAccess::Full, false, key));
    if (!Confirm(args, "Permanently delete the registry key " + FullName(key.Path()))) {
      Fail("the operation was cancelled");
    }
    key.Close();
    Check(RegistryKey::DeleteTree(args.key));
    return 0;
  }
  RegistryKey key;
  Check(RegistryKey::Open(args.key, KeyAccess::Full, false, key));
  RegType type = vorlix::platform::REG_NONE;
  std::string data;
  Check(key.QueryValue(*args.value, type, data));
  if (!Confirm(args, "Delete the registry value " + *args.value)) {
    Fail("the operation was cancelled");
  }
  Check(key.DeleteValue(*args.value));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Args args = vorlix::platform::ParseVorlixRegArgs(argc, argv);
    if (names::SameName(args.command, "query")) return Query(args);
    if (names::SameName(args.command, "add")) return Add(args);
    if (names::SameName(args.command, "delete")) return Delete(args);
    Fail("unknown operation: " + args.command);
  } catch (const std::exception& failure) {
    std::cerr << "ERROR: " << failure.what() << "\n";
    return 1;
  }
}
