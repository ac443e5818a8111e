#include "manager/LayoutForm.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryNames.h"
#include "platform/system/MachinePaths.h"
#include "tests/support/ReadLines.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TempRoot.h"

namespace vorlix {
namespace {

using platform::KeyAccess;
using platform::RegistryKey;

constexpr const char* kLayoutsKey = "Software\\Brackenholt\\Vorlix\\Layouts";

std::optional<std::string> Stored() {
  RegistryKey key;
  std::string value;
  if (RegistryKey::Open(kLayoutsKey, KeyAccess::Read, false, key) ||
      key.ReadString("DUMMY1", value)) {
    return std::nullopt;
  }
  return value;
}

class LayoutFormTest : public ::testing::Test {
 protected:
  std::string DialogLog() const { return (root_.Path() / "dialogs.log").string(); }
  static void Store(const std::string& text) {
    RegistryKey key;
    ASSERT_EQ(RegistryKey::Open(kLayoutsKey, KeyAccess::Full, true, key), 0u);
    ASSERT_EQ(key.WriteString("DUMMY1", text), 0u);
  }
  // Shows the form for DUMMY1, lets `user` work on it, then presses OK; Execute's answer.
  bool Run(const std::function<void(QLineEdit&, QListWidget&)>& user) {
    TLayoutForm form("DUMMY1");
    QTimer::singleShot(0, &form, [&form, &user] {
      user(*form.findChild<QLineEdit*>("SearchEdit"), *form.findChild<QListWidget*>("LayoutList"));
      form.findChild<QAbstractButton*>("OKBtn")->click();
    });
    return form.Execute();
  }
  static std::vector<std::string> Shown(const QListWidget& list) {
    std::vector<std::string> shown;
    for (int row = 0; row < list.count(); ++row) {
      if (!list.item(row)->isHidden()) shown.push_back(list.item(row)->text().toStdString());
    }
    return shown;
  }

  test::TempRoot root_;
  const test::ScopedEnvironmentVariable dialogLog_{"VORLIX_DIALOG_LOG", DialogLog().c_str()};
};

TEST_F(LayoutFormTest, TheSearchNarrowsFreeRdpsLayoutsAndOkStoresTheChosenId) {
  EXPECT_TRUE(Run([](QLineEdit& search, QListWidget& list) {
    EXPECT_EQ(list.currentItem()->text(), "The console's own layout") << "nothing stored";
    search.setText("GERMAN");
    const auto shown = Shown(list);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "The console's own layout");
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i].find("German"), std::string::npos);
    list.setCurrentItem(list.findItems("German (0x00000407)", Qt::MatchExactly).front());
  }));
  EXPECT_EQ(Stored(), "0x00000407");
}

TEST_F(LayoutFormTest, TheStoredLayoutIsChosenAndTheConsolesOwnRemovesIt) {
  Store("fr");
  EXPECT_TRUE(Run([](QLineEdit&, QListWidget& list) {
    EXPECT_EQ(list.currentItem()->text(), "French (0x0000040C)");
    list.setCurrentRow(0);
  }));
  EXPECT_EQ(Stored(), std::nullopt);
}

TEST_F(LayoutFormTest, ARefusedWriteShowsItsBoxAndStoresNothing) {
  Store("de");
  // A folder where the value's file would go makes the write fail.
  const auto value = std::filesystem::path(platform::RegistryRoot()) /
                     "Software/Brackenholt/Vorlix/Layouts" /
                     platform::registry_names::ValueFileName("DUMMY1");
  std::filesystem::remove(value);
  std::filesystem::create_directory(value);
  EXPECT_FALSE(Run([](QLineEdit& search, QListWidget& list) {
    search.setText("French");
    list.setCurrentItem(list.findItems("French (0x0000040C)", Qt::MatchExactly).front());
  }));
  EXPECT_EQ(
      test::ReadLines(DialogLog()),
      std::vector<std::string>{"Error\tAbort\tErrors have been detected during registry update"});
}

}  // namespace
}  // namespace vorlix
