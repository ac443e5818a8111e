#include "manager/SoundForm.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/RegistryKey.h"
#include "tests/support/PulseServer.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TempRoot.h"

namespace vorlix {
namespace {

using platform::KeyAccess;
using platform::RegistryKey;

constexpr const char* kAudioKey = "Software\\Brackenholt\\Vorlix\\Audio";

std::optional<std::string> Stored() {
  RegistryKey key;
  std::string value;
  if (RegistryKey::Open(kAudioKey, KeyAccess::Read, false, key) ||
      key.ReadString("DUMMY1", value)) {
    return std::nullopt;
  }
  return value;
}

void Store(const std::string& text) {
  RegistryKey key;
  ASSERT_EQ(RegistryKey::Open(kAudioKey, KeyAccess::Full, true, key), 0u);
  ASSERT_EQ(key.WriteString("DUMMY1", text), 0u);
}

// The list as shown, "*" before the current choice and "-" before what cannot be chosen.
std::vector<std::string> Listed(const QListWidget& list) {
  std::vector<std::string> shown;
  for (int row = 0; row < list.count(); ++row) {
    const QListWidgetItem* item = list.item(row);
    const std::string mark = item == list.currentItem()         ? "*"
                             : item->flags() == Qt::NoItemFlags ? "-"
                                                                : "";
    shown.push_back(mark + item->text().toStdString());
  }
  return shown;
}

class SoundFormTest : public ::testing::Test {
 protected:
  // Shows the form for DUMMY1, checks its list, chooses the row that reads `choice` and presses
  // OK; Execute's answer.
  static bool Run(const std::vector<std::string>& expected, const std::string& choice) {
    TSoundForm form("DUMMY1");
    QTimer::singleShot(0, &form, [&] {
      auto& list = *form.findChild<QListWidget*>("SoundList");
      EXPECT_EQ(Listed(list), expected);
      list.setCurrentItem(list.findItems(QString::fromStdString(choice), Qt::MatchExactly).front());
      form.findChild<QAbstractButton*>("OKBtn")->click();
    });
    return form.Execute();
  }

  test::TempRoot root_;
};

TEST_F(SoundFormTest, ListsTheSinksPresentAndStoresTheChosenOnesName) {
  const test::PulseServer pulse(root_.Path() / "pulse",
                                {"module-null-sink sink_name=desk1 "
                                 "sink_properties=device.description=Headset",
                                 "module-null-sink sink_name=desk2 "
                                 "sink_properties=device.description=Speakers"});
  ASSERT_TRUE(pulse.Ok());
  EXPECT_TRUE(Run({"*The sound device at the workplace's keyboard", "Off", "Headset (desk1)",
                   "Speakers (desk2)"},
                  "Speakers (desk2)"));
  EXPECT_EQ(Stored(), "desk2");

  Store("desk9");
  EXPECT_TRUE(Run({"The sound device at the workplace's keyboard", "Off", "Headset (desk1)",
                   "Speakers (desk2)", "*desk9 (not present)"},
                  "The sound device at the workplace's keyboard"));
  EXPECT_EQ(Stored(), std::nullopt) << "the default removes the value";
}

TEST_F(SoundFormTest, WithoutASoundServerOffCanStillBeChosen) {
  const test::ScopedEnvironmentVariable none("PULSE_SERVER",
                                             ("unix:" + (root_.Path() / "none").string()).c_str());
  Store("desk1");
  EXPECT_TRUE(Run({"The sound device at the workplace's keyboard", "Off",
                   "-No sound server answers", "*desk1 (not present)"},
                  "Off"));
  EXPECT_EQ(Stored(), "off");
}

}  // namespace
}  // namespace vorlix
