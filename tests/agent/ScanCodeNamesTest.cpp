#include "agent/ScanCodeNames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace vorlix::agent {
namespace {

struct NameCase {
  uint16_t scan;
  bool extended;
  const char* first;
};

TEST(ScanCodeNamesTest, FindsTheKeyOfAScanCode) {
  const NameCase cases[] = {
      {0x02, false, "AE01"}, {0x1C, false, "RTRN"}, {0x1C, true, "KPEN"},   {0x1D, false, "LCTL"},
      {0x1D, true, "RCTL"},  {0x48, false, "KP8"},  {0x48, true, "UP"},     {0x56, false, "LSGT"},
      {0x5D, true, "COMP"},  {0x76, false, "FK24"}, {0x00, false, nullptr}, {0x7F, true, nullptr},
  };
  for (const NameCase& c : cases) {
    const char* first = ScanCodeKeyNames(c.scan, c.extended)[0];
    if (c.first == nullptr) {
      EXPECT_EQ(first, nullptr) << std::hex << c.scan;
    } else {
      ASSERT_NE(first, nullptr) << std::hex << c.scan;
      EXPECT_STREQ(first, c.first) << std::hex << c.scan;
    }
  }
}

// The names and aliases that an XKB keycodes file defines.
std::set<std::string> KeycodeNames(const std::string& path) {
  std::ifstream file(path);
  std::set<std::string> names;
  const std::regex definition(R"(^\s*(alias\s+)?<([^>]+)>\s*=)");
  std::smatch match;
  for (std::string line; std::getline(file, line);) {
    if (std::regex_search(line, match, definition)) names.insert(match[2]);
  }
  return names;
}

// Every key of the table exists in the keycode set of X servers on evdev, the usual one.
TEST(ScanCodeNamesTest, EveryKeyHasANameInEvdevsKeycodes) {
  const auto names = KeycodeNames("/usr/share/X11/xkb/keycodes/evdev");
  ASSERT_GT(names.size(), 200u) << "no evdev keycodes file";
  for (const bool extended : {false, true}) {
    for (uint16_t scan = 0; scan <= 0xFF; ++scan) {
      const KeyNames keys = ScanCodeKeyNames(scan, extended);
      if (keys[0] == nullptr) continue;
      const bool known = names.count(keys[0]) != 0 || (keys[1] != nullptr && names.count(keys[1]));
      EXPECT_TRUE(known) << keys[0] << " for " << (extended ? "E0 " : "") << std::hex << scan;
    }
  }
  EXPECT_TRUE(names.count(kPauseKeyName));
}

}  // namespace
}  // namespace vorlix::agent
