#include "manager/Prgsetup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryNames.h"
#include "platform/registry/TRegistry.h"
#include "platform/system/MachinePaths.h"
#include "tests/support/CaseName.h"
#include "tests/support/ReadLines.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TempRoot.h"

namespace vorlix {
namespace {

using platform::KeyAccess;
using platform::RegistryKey;
using platform::registry_names::ValueFileName;

constexpr const char* kSettingsKey = "Software\\Brackenholt\\Vorlix";
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::filesystem::path KeyFolder(const char* relative) {
  return std::filesystem::path(platform::RegistryRoot()) / relative;
}

void PutInteger(const char* key, const char* name, int32_t value) {
  platform::TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(key, true));
  reg.WriteInteger(name, value);
}

void PutText(const char* key, const char* name, const std::string& value) {
  platform::TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(key, true));
  reg.WriteString(name, value);
}

std::optional<int32_t> Integer(const char* key, const char* name) {
  RegistryKey open;
  uint32_t value = 0;
  if (RegistryKey::Open(key, KeyAccess::Read, false, open) || open.ReadInteger(name, value)) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

std::optional<std::string> Text(const char* key, const char* name) {
  RegistryKey open;
  std::string value;
  if (RegistryKey::Open(key, KeyAccess::Read, false, open) || open.ReadString(name, value)) {
    return std::nullopt;
  }
  return value;
}

// Each entry of a key's folder with its inode: a value is replaced by a new file on every write,
// so even a write of the same data shows.
std::map<std::string, ino_t> Entries(const std::filesystem::path& folder) {
  std::map<std::string, ino_t> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    struct stat st {};
    ::stat(entry.path().c_str(), &st);
    entries[entry.path().filename().string()] = st.st_ino;
  }
  return entries;
}

std::string StartEntry() {
  return std::filesystem::read_symlink("/proc/self/exe").string() + " autostart";
}

template <class Widget>
Widget& Control(const QObject& form, const char* name) {
  auto* widget = form.findChild<Widget*>(name);
  if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *widget;
}

class SetupFormTest : public ::testing::Test {
 protected:
  SetupFormTest() {
    RegistryKey key;
    RegistryKey::Open(kSettingsKey, KeyAccess::Full, true, key);
    RegistryKey::Open(kRunKey, KeyAccess::Full, true, key);
  }

  std::string DialogLog() const { return (root_.Path() / "dialogs.log").string(); }

  // Shows the dialog modally, lets `user` work on it, then presses `button`; Execute's answer.
  bool Run(const char* button, const std::function<void(TSetupForm&)>& user = {}) {
    QTimer::singleShot(0, &form_, [this, button, user] {
      if (user) user(form_);
      Control<QAbstractButton>(form_, button).click();
    });
    return form_.Execute();
  }

  test::TempRoot root_;
  const test::ScopedEnvironmentVariable dialogLog_{"VORLIX_DIALOG_LOG", DialogLog().c_str()};
  TSetupForm form_;
};

TEST_F(SetupFormTest, WithoutHostNameShowsLocalhostAndOkStoresIt) {
  EXPECT_TRUE(Run("OKBtn"));
  EXPECT_EQ(Control<QLineEdit>(form_, "ServerEdit").text(), "localhost");
  EXPECT_EQ(Text(kSettingsKey, "TsHostName"), "localhost");
}

TEST_F(SetupFormTest, UpDownsShowWholeSecondsAndOkStoresWhatTheyShow) {
  struct Case {
    const char* value;
    const char* upDown;
    const char* edit;
    std::optional<int32_t> stored;
    int shown;
    std::optional<int32_t> afterOk;
  };
  const Case cases[] = {
      {"ConnectionTimeOut", "ConUpDown", "ConTimeOutEdit", 60500, 60, 60000},
      {"ConnectionTimeOut", "ConUpDown", "ConTimeOutEdit", std::nullopt, 60, std::nullopt},
      {"LostConnectionTimeOut", "BreakUpDown", "BreakConTimeoutEdit", 2000, 10, 10000},
      {"LostConnectionTimeOut", "BreakUpDown", "BreakConTimeoutEdit", -1, 10000, 10000000},
      {"LostConnectionTimeOut", "BreakUpDown", "BreakConTimeoutEdit", 600999, 600, 600000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + std::to_string(c.stored.value_or(-2)));
    if (c.stored) {
      PutInteger(kSettingsKey, c.value, *c.stored);
    } else {
      platform::TRegistry reg;
      reg.OpenKey(kSettingsKey, false);
      reg.DeleteValue(c.value);
    }
    EXPECT_TRUE(Run("OKBtn"));
    EXPECT_EQ(Control<QSpinBox>(form_, c.upDown).value(), c.shown);
    EXPECT_EQ(Control<QLineEdit>(form_, c.edit).text().toStdString(), std::to_string(c.shown));
    EXPECT_TRUE(Control<QLineEdit>(form_, c.edit).isReadOnly());
    EXPECT_EQ(Integer(kSettingsKey, c.value), c.afterOk);
  }
}

TEST_F(SetupFormTest, OkWritesWhatTheUserChanged) {
  PutText(kSettingsKey, "TsHostName", "ts1");
  PutInteger(kSettingsKey, "ConnectionTimeOut", 30000);
  PutInteger(kSettingsKey, "DontUsePS2Kbd", 0);
  PutInteger(kSettingsKey, "DontUsePS2Mouse", 5);
  EXPECT_TRUE(Run("OKBtn", [](TSetupForm& form) {
    Control<QLineEdit>(form, "ServerEdit").setText("ts2:3390");
    Control<QSpinBox>(form, "ConUpDown").stepUp();
    Control<QCheckBox>(form, "DontUseKbdCheck").click();
  }));
  EXPECT_EQ(Text(kSettingsKey, "TsHostName"), "ts2:3390");
  EXPECT_EQ(Integer(kSettingsKey, "ConnectionTimeOut"), 40000);
  EXPECT_EQ(Integer(kSettingsKey, "DontUsePS2Kbd"), 1);
  EXPECT_EQ(Integer(kSettingsKey, "DontUsePS2Mouse"), 5);
  EXPECT_EQ(Integer(kSettingsKey, "AutoStart"), std::nullopt);
  EXPECT_TRUE(form_.DontUseKbd());
  EXPECT_TRUE(form_.DontUseMouse());
}

TEST_F(SetupFormTest, StartAtLogOnAddsAndRemovesItsEntryOnly) {
  PutText(kRunKey, "Other", "/usr/bin/other");
  EXPECT_TRUE(Run("OKBtn", [](TSetupForm& form) {
    Control<QCheckBox>(form, "AutoStartCheck").setChecked(true);
  }));
  EXPECT_EQ(Integer(kSettingsKey, "AutoStart"), 1);
  EXPECT_EQ(Text(kRunKey, "Quillory"), StartEntry());

  EXPECT_TRUE(Run("OKBtn", [](TSetupForm& form) {
    EXPECT_TRUE(Control<QCheckBox>(form, "AutoStartCheck").isChecked());
    Control<QCheckBox>(form, "AutoStartCheck").setChecked(false);
  }));
  EXPECT_EQ(Integer(kSettingsKey, "AutoStart"), 0);
  EXPECT_EQ(Text(kRunKey, "Quillory"), std::nullopt);
  EXPECT_EQ(Text(kRunKey, "Other"), "/usr/bin/other");
}

TEST_F(SetupFormTest, OkWithoutChangesWritesNoSettingButBringsTheStartEntryInLine) {
  struct Case {
    int32_t autoStart;
    std::optional<std::string> entryBefore;
    std::optional<std::string> entryAfter;
  };
  const Case cases[] = {{1, std::nullopt, StartEntry()}, {0, "stale autostart", std::nullopt}};
  PutText(kSettingsKey, "TsHostName", "ts1");
  PutInteger(kSettingsKey, "ConnectionTimeOut", 30000);
  PutInteger(kSettingsKey, "LostConnectionTimeOut", 90000);
  PutInteger(kSettingsKey, "DontUsePS2Kbd", 0);
  PutInteger(kSettingsKey, "DontUsePS2Mouse", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.autoStart);
    PutInteger(kSettingsKey, "AutoStart", c.autoStart);
    if (c.entryBefore) PutText(kRunKey, "Quillory", *c.entryBefore);
    const auto before = Entries(KeyFolder("Software/Brackenholt/Vorlix"));
    EXPECT_TRUE(Run("OKBtn"));
    EXPECT_EQ(Entries(KeyFolder("Software/Brackenholt/Vorlix")), before);
    EXPECT_EQ(Text(kRunKey, "Quillory"), c.entryAfter);
  }
}

TEST_F(SetupFormTest, CancelWritesNothing) {
  PutInteger(kSettingsKey, "ConnectionTimeOut", 30000);
  PutText(kRunKey, "Quillory", "stale autostart");
  const auto settings = Entries(KeyFolder("Software/Brackenholt/Vorlix"));
  const auto run = Entries(KeyFolder("Software/Microsoft/Windows/CurrentVersion/Run"));
  EXPECT_FALSE(Run("CancelBtn", [](TSetupForm& form) {
    Control<QLineEdit>(form, "ServerEdit").setText("ts2");
    Control<QSpinBox>(form, "ConUpDown").stepUp();
    Control<QSpinBox>(form, "BreakUpDown").stepDown();
    for (const char* check : {"DontUseKbdCheck", "DontUseMouCheck", "AutoStartCheck"}) {
      Control<QCheckBox>(form, check).click();
    }
  }));
  EXPECT_EQ(Entries(KeyFolder("Software/Brackenholt/Vorlix")), settings);
  EXPECT_EQ(Entries(KeyFolder("Software/Microsoft/Windows/CurrentVersion/Run")), run);
  EXPECT_TRUE(test::ReadLines(DialogLog()).empty());
}

// A registry failure: its box, the cancel result, and what was written before it stays.
struct FailureCase {
  const char* name;
  std::function<void()> setup;
  std::function<void(TSetupForm&)> beforeOk;
  std::string box;
  bool hostNameWritten;
  bool autoStartWritten;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class SetupFormFailureTest : public SetupFormTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SetupFormFailureTest, ShowsItsBoxAndCancels) {
  const FailureCase& c = GetParam();
  if (c.setup) c.setup();
  EXPECT_FALSE(Run("OKBtn", [&c](TSetupForm& form) {
    Control<QCheckBox>(form, "AutoStartCheck").setChecked(true);
    if (c.beforeOk) c.beforeOk(form);
  }));
  EXPECT_EQ(form_.result(), QDialog::Rejected);
  EXPECT_EQ(test::ReadLines(DialogLog()), std::vector<std::string>{c.box});
  EXPECT_EQ(Text(kSettingsKey, "TsHostName").has_value(), c.hostNameWritten);
  EXPECT_EQ(Integer(kSettingsKey, "AutoStart").has_value(), c.autoStartWritten);
  EXPECT_EQ(Text(kRunKey, "Quillory"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, SetupFormFailureTest,
    ::testing::Values(
        FailureCase{"SettingsKeyMissing",
                    [] { RegistryKey::DeleteTree(kSettingsKey); },
                    {},
                    "Error\tCancel\tCan't open registry key Software\\Brackenholt\\Vorlix",
                    false,
                    false},
        FailureCase{"SettingsKeyGoneBeforeOk",
                    {},
                    [](TSetupForm&) { RegistryKey::DeleteTree(kSettingsKey); },
                    "Error\tAbort\tCan't open registry key Software\\Brackenholt\\Vorlix",
                    false,
                    false},
        FailureCase{"RunKeyMissing",
                    [] { RegistryKey::DeleteTree(kRunKey); },
                    {},
                    "Error\tCancel\tCan't open registry key "
                    "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                    true,
                    true},
        // A folder where the value's file would go makes writing DontUsePS2Mouse fail; the
        // host name is written before it, AutoStart after it.
        FailureCase{
            "ValueCannotBeWritten",
            [] {
              std::filesystem::create_directory(KeyFolder("Software/Brackenholt/Vorlix") /
                                                ValueFileName("DontUsePS2Mouse"));
            },
            [](TSetupForm& form) { Control<QCheckBox>(form, "DontUseMouCheck").setChecked(false); },
            "Error\tAbort\tErrors have been detected during registry update", true, false}),
    test::CaseName());

}  // namespace
}  // namespace vorlix
