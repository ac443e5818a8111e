#include "platform/registry/RegistryKey.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/ErrorNumbers.h"
#include "tests/support/ChildExit.h"
#include "tests/support/TempRoot.h"

namespace vorlix::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSettings = "Software\\Brackenholt\\Vorlix";

class RegistryKeyTest : public ::testing::Test {
 protected:
  RegistryKey Create(const char* path) {
    RegistryKey key;
    EXPECT_EQ(RegistryKey::Open(path, KeyAccess::Full, true, key), 0u);
    return key;
  }
  static std::vector<std::string> ValueNamesOf(const RegistryKey& key) {
    std::vector<std::string> names;
    EXPECT_EQ(key.ValueNames(names), 0u);
    return names;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  test::TempRoot root_;
};

TEST_F(RegistryKeyTest, MissingKeyIsErrorTwoUntilCreatedWithItsParents) {
  RegistryKey key;
  EXPECT_EQ(RegistryKey::Open(kSettings, KeyAccess::Read, false, key), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(key.IsOpen());
  Create(kSettings);
  ASSERT_EQ(RegistryKey::Open("SOFTWARE\\brackenholt\\VORLIX", KeyAccess::Read, false, key), 0u);
  EXPECT_EQ(key.Path(), kSettings) << "the key keeps the case it was created with";
  ASSERT_EQ(RegistryKey::Open("software", KeyAccess::Read, false, key), 0u);
  std::vector<std::string> subkeys;
  ASSERT_EQ(key.SubkeyNames(subkeys), 0u);
  EXPECT_EQ(subkeys, std::vector<std::string>{"Brackenholt"});
}

TEST_F(RegistryKeyTest, ValuesAreTypedAndNamedWithoutRegardToCase) {
  RegistryKey key = Create(kSettings);
  ASSERT_EQ(key.WriteInteger("DebugMonitors", 1), 0u);
  ASSERT_EQ(key.WriteString("TsHostName", "ts01.example"), 0u);
  ASSERT_EQ(key.WriteInteger("debugmonitors", 0xFFFFFFFF), 0u);

  uint32_t number = 0;
  std::string text;
  EXPECT_EQ(key.ReadInteger("DEBUGMONITORS", number), 0u);
  EXPECT_EQ(number, 0xFFFFFFFFu);
  EXPECT_EQ(key.ReadString("tshostname", text), 0u);
  EXPECT_EQ(text, "ts01.example");
  EXPECT_EQ(key.ReadInteger("TsHostName", number), ERROR_UNSUPPORTED_TYPE);
  EXPECT_EQ(key.ReadString("DebugMonitors", text), ERROR_UNSUPPORTED_TYPE);
  EXPECT_EQ(key.ReadString("Missing", text), ERROR_FILE_NOT_FOUND);

  std::vector<std::string> values;
  ASSERT_EQ(key.ValueNames(values), 0u);
  EXPECT_EQ(Sorted(values), (std::vector<std::string>{"DebugMonitors", "TsHostName"}))
      << "an overwrite keeps the name's first spelling";
}

TEST_F(RegistryKeyTest, AnyValueNameWorksAndKeysAndValuesMayShareANameKeyAndValue) {
  RegistryKey key = Create("Software\\Brackenholt\\Vorlix");
  const std::vector<std::string> odd = {"", "a\\b", "x/y", ".dot", "=eq", "DUMMY1", "Links"};
  for (const auto& name : odd) ASSERT_EQ(key.WriteString(name, "v:" + name), 0u) << name;
  Create("Software\\Brackenholt\\Vorlix\\Links");
  for (const auto& name : odd) {
    std::string text;
    EXPECT_EQ(key.ReadString(name, text), 0u) << name;
    EXPECT_EQ(text, "v:" + name);
  }
  std::vector<std::string> values, subkeys;
  ASSERT_EQ(key.ValueNames(values), 0u);
  ASSERT_EQ(key.SubkeyNames(subkeys), 0u);
  EXPECT_EQ(Sorted(values), Sorted(odd));
  EXPECT_EQ(subkeys, std::vector<std::string>{"Links"});
}

TEST_F(RegistryKeyTest, DeletingAValueThatIsMissingIsNoError) {
  RegistryKey key = Create(kSettings);
  ASSERT_EQ(key.WriteString("DUMMY1", "kbd mouse"), 0u);
  EXPECT_EQ(key.DeleteValue("dummy1"), 0u);
  EXPECT_EQ(key.DeleteValue("dummy1"), 0u);
  std::string text;
  EXPECT_EQ(key.ReadString("DUMMY1", text), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryKeyTest, ReadOnlyKeyRefusesChanges) {
  Create(kSettings).WriteInteger("AutoStart", 1);
  RegistryKey key;
  ASSERT_EQ(RegistryKey::Open(kSettings, KeyAccess::Read, false, key), 0u);
  EXPECT_EQ(key.WriteInteger("AutoStart", 0), ERROR_ACCESS_DENIED);
  EXPECT_EQ(key.DeleteValue("AutoStart"), ERROR_ACCESS_DENIED);
  uint32_t number = 0;
  EXPECT_EQ(key.ReadInteger("AutoStart", number), 0u);
  EXPECT_EQ(number, 1u);
}

TEST_F(RegistryKeyTest, DamagedValueFileIsAnErrorAndHarmsNothingElse) {
  RegistryKey key = Create(kSettings);
  ASSERT_EQ(key.WriteInteger("ConnectionTimeOut", 60000), 0u);
  const fs::path folder = root_.Registry() / "Software" / "Brackenholt" / "Vorlix";
  std::ofstream(folder / "=Broken") << "xy";                           // shorter than a type
  std::ofstream(folder / "=Alien") << std::string("\x07\0\0\0zz", 6);  // unknown type
  uint32_t number = 0;
  std::string text;
  EXPECT_EQ(key.ReadInteger("Broken", number), ERROR_INVALID_DATA);
  EXPECT_EQ(key.ReadString("Alien", text), ERROR_INVALID_DATA);
  EXPECT_EQ(key.ReadInteger("ConnectionTimeOut", number), 0u);
  EXPECT_EQ(number, 60000u);
}

// Value files the registry did not write: a DWORD of any length but 4 and a file beyond the
// bound a read allocates for (a sparse one, so a fault would show as a huge allocation) are
// damaged data, and the other values of the key read on.
TEST_F(RegistryKeyTest, IntegerOfAnotherLengthAndAnOversizedFileAreDamaged) {
  RegistryKey key = Create(kSettings);
  ASSERT_EQ(key.WriteInteger("ConnectionTimeOut", 60000), 0u);
  const fs::path folder = root_.Registry() / "Software" / "Brackenholt" / "Vorlix";
  const std::string dword("\x04\0\0\0", 4);
  for (const size_t length : {0, 1, 3, 5, 8}) {
    std::ofstream(folder / "=Odd") << dword + std::string(length, '\x7F');
    uint32_t number = 7;
    EXPECT_EQ(key.ReadInteger("Odd", number), ERROR_INVALID_DATA) << length << " bytes";
    EXPECT_EQ(number, 7u);
  }
  std::ofstream(folder / "=Huge") << std::string("\x01\0\0\0", 4);
  fs::resize_file(folder / "=Huge", std::uintmax_t{8} << 30);
  std::string text;
  RegType type = REG_NONE;
  EXPECT_EQ(key.QueryValue("Huge", type, text), ERROR_INVALID_DATA);
  EXPECT_EQ(key.ReadString("Huge", text), ERROR_INVALID_DATA);
  uint32_t number = 0;
  EXPECT_EQ(key.ReadInteger("ConnectionTimeOut", number), 0u);
  EXPECT_EQ(number, 60000u);
}

// What is written can be read back: a value too big for a read is refused when written, and
// the largest one that fits reads back whole.
TEST_F(RegistryKeyTest, AValueTooBigToReadBackIsRefusedWhenWritten) {
  RegistryKey key = Create(kSettings);
  const size_t largest = (size_t{1} << 20) - 4;
  ASSERT_EQ(key.WriteString("Largest", std::string(largest, 'a')), 0u);
  std::string text;
  EXPECT_EQ(key.ReadString("Largest", text), 0u);
  EXPECT_EQ(text.size(), largest);
  EXPECT_EQ(key.WriteString("TooBig", std::string(largest + 1, 'a')), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(key.ReadString("TooBig", text), ERROR_FILE_NOT_FOUND);
}

// A key deleted by another process stays deleted: a handle opened before cannot write into it,
// nor into the key of the same name made afterwards.
TEST_F(RegistryKeyTest, WritingThroughAKeyAnotherProcessDeletedFails) {
  RegistryKey stale = Create(kSettings);
  ASSERT_EQ(stale.WriteString("TsHostName", "old"), 0u);
  const pid_t deleter = ::fork();
  if (deleter == 0) {
    RegistryKey fresh;
    const bool done = RegistryKey::DeleteTree(kSettings) == 0 &&
                      RegistryKey::Open(kSettings, KeyAccess::Full, true, fresh) == 0 &&
                      fresh.WriteString("TsHostName", "new") == 0;
    ::_exit(done ? 0 : 1);
  }
  ASSERT_EQ(test::ChildExitCode(deleter), 0);

  EXPECT_EQ(stale.WriteString("TsHostName", "stale"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(stale.WriteString("Other", "stale"), ERROR_FILE_NOT_FOUND);
  RegistryKey key;
  ASSERT_EQ(RegistryKey::Open(kSettings, KeyAccess::Read, false, key), 0u);
  std::string text;
  EXPECT_EQ(key.ReadString("TsHostName", text), 0u);
  EXPECT_EQ(text, "new");
  EXPECT_EQ(ValueNamesOf(key), std::vector<std::string>{"TsHostName"});
  std::vector<std::string> leftovers;
  for (const auto& entry : fs::directory_iterator(root_.Registry() / "Software" / "Brackenholt")) {
    leftovers.push_back(entry.path().filename());
  }
  EXPECT_EQ(leftovers, std::vector<std::string>{"Vorlix"}) << "the deleted key is gone";
}

// Processes that create one key, and a value in it, at the same moment under names differing
// only in case end up with one key and one value: two of them could not be told apart.
TEST_F(RegistryKeyTest, ProcessesCreatingOneNameInDifferentCaseMakeOneEntry) {
  const std::vector<std::string> spellings = {"Race", "RACE", "race", "rAcE"};
  Create(kSettings);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> creators;
    for (const std::string& spelling : spellings) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(go[1]);
        char byte;
        // Every creator starts when the last writer of `go` is gone.
        if (::read(go[0], &byte, 1) != 0) ::_exit(2);
        RegistryKey key;
        const bool made = RegistryKey::Open(std::string(kSettings) + "\\" + spelling,
                                            KeyAccess::Full, true, key) == 0 &&
                          key.WriteString(spelling, spelling) == 0;
        ::_exit(made ? 0 : 1);
      }
      creators.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t pid : creators) EXPECT_EQ(test::ChildExitCode(pid), 0);

    RegistryKey settings;
    ASSERT_EQ(RegistryKey::Open(kSettings, KeyAccess::Read, false, settings), 0u);
    std::vector<std::string> subkeys;
    ASSERT_EQ(settings.SubkeyNames(subkeys), 0u);
    ASSERT_EQ(subkeys.size(), 1u) << ::testing::PrintToString(subkeys);
    RegistryKey race;
    ASSERT_EQ(RegistryKey::Open(std::string(kSettings) + "\\race", KeyAccess::Read, false, race),
              0u);
    const std::vector<std::string> values = ValueNamesOf(race);
    EXPECT_EQ(values.size(), 1u) << ::testing::PrintToString(values);
    ASSERT_EQ(RegistryKey::DeleteTree(std::string(kSettings) + "\\race"), 0u);
  }
}

TEST_F(RegistryKeyTest, WriteCutShortBeforeItsRenameLeavesTheOldValue) {
  RegistryKey key = Create(kSettings);
  ASSERT_EQ(key.WriteString("TsHostName", "old"), 0u);
  // What a crash between writing the temporary file and renaming it leaves behind.
  const fs::path folder = root_.Registry() / "Software" / "Brackenholt" / "Vorlix";
  std::ofstream(folder / ".tmp-999-0") << std::string("\x01\0\0\0new", 7);
  std::string text;
  EXPECT_EQ(key.ReadString("TsHostName", text), 0u);
  EXPECT_EQ(text, "old");
  std::vector<std::string> values;
  ASSERT_EQ(key.ValueNames(values), 0u);
  EXPECT_EQ(values, std::vector<std::string>{"TsHostName"});
  ASSERT_EQ(key.WriteString("TsHostName", "new"), 0u);
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_TRUE(entry.path().filename() == "=TsHostName" || entry.path().filename() == ".tmp-999-0")
        << "a write leaves no file of its own behind: " << entry.path();
  }
}

TEST_F(RegistryKeyTest, WriterKilledAtAnyMomentLeavesTheOldOrTheNewValueWhole) {
  const std::string big(64 * 1024, 'a');
  const std::string small = "b";
  RegistryKey key = Create(kSettings);
  ASSERT_EQ(key.WriteString("Bindings", small), 0u);
  for (int round = 0; round < 20; ++round) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      for (bool flip = false;; flip = !flip) key.WriteString("Bindings", flip ? big : small);
    }
    ::usleep(static_cast<useconds_t>(1000 + round * 700));
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    std::string text;
    ASSERT_EQ(key.ReadString("Bindings", text), 0u) << "round " << round;
    EXPECT_TRUE(text == big || text == small) << "torn value of " << text.size() << " bytes";
  }
}

TEST_F(RegistryKeyTest, DeleteTreeRemovesTheKeyWithEverythingBelowButNeverTheRoot) {
  Create("Software\\Brackenholt\\Vorlix\\Links").WriteString("DUMMY1", "k m");
  Create(kSettings).WriteInteger("AutoStart", 0);
  EXPECT_EQ(RegistryKey::DeleteTree("software\\BRACKENHOLT"), 0u);
  RegistryKey key;
  EXPECT_EQ(RegistryKey::Open("Software\\Brackenholt", KeyAccess::Read, false, key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegistryKey::Open("Software", KeyAccess::Read, false, key), 0u);
  EXPECT_EQ(RegistryKey::DeleteTree("Software\\Nothing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegistryKey::DeleteTree(""), ERROR_ACCESS_DENIED);
}

// Runs `body` in a child that has become user and group nobody; returns what it returned.
template <typename Body>
int AsNobody(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(99);
    _exit(body());
  }
  return test::ChildExitCode(pid);
}

TEST_F(RegistryKeyTest, FilePermissionsGiveAccessDeniedPerKey) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  Create(kSettings).WriteString("TsHostName", "ts01");
  Create("Software\\Secret");
  fs::permissions(root_.Registry() / "Software" / "Secret", fs::perms::owner_all);

  auto openAs = [](const char* path, KeyAccess access) {
    return AsNobody([=] {
      RegistryKey key;
      return static_cast<int>(RegistryKey::Open(path, access, false, key));
    });
  };
  EXPECT_EQ(openAs(kSettings, KeyAccess::Read), 0);
  EXPECT_EQ(openAs(kSettings, KeyAccess::Full), static_cast<int>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(openAs("Software\\Secret", KeyAccess::Read), static_cast<int>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(AsNobody([] {
              RegistryKey key;
              RegistryKey::Open(kSettings, KeyAccess::Read, false, key);
              std::string text;
              return static_cast<int>(key.ReadString("TsHostName", text));
            }),
            0);
}

}  // namespace
}  // namespace vorlix::platform
