#include "manager/ServerForm.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>
#include <optional>
#include <string>

#include "platform/registry/RegistryKey.h"
#include "tests/support/TempRoot.h"

namespace vorlix {
namespace {

using platform::KeyAccess;
using platform::RegistryKey;

std::optional<std::string> Stored() {
  RegistryKey key;
  std::string value;
  if (RegistryKey::Open("Software\\Brackenholt\\Vorlix\\Servers", KeyAccess::Read, false, key) ||
      key.ReadString("DUMMY1", value)) {
    return std::nullopt;
  }
  return value;
}

// Shows the form for DUMMY1, checks what it shows, types `typed` key by key as an operator would
// (the field takes only what its rules allow) and presses OK.
bool ShowAndType(const std::string& shown, const std::string& typed) {
  TServerForm form("DUMMY1");
  QTimer::singleShot(0, &form, [&] {
    auto& edit = *form.findChild<QLineEdit*>("ServerEdit");
    EXPECT_EQ(edit.text().toStdString(), shown);
    edit.clear();
    for (const char key : typed) edit.insert(QString(QChar(key)));
    form.findChild<QAbstractButton*>("OKBtn")->click();
  });
  return form.Execute();
}

TEST(ServerFormTest, StoresTheWorkplacesServerAndEmptyRemovesIt) {
  const test::TempRoot root;
  EXPECT_TRUE(ShowAndType("", "ts2.lab:3390"));
  EXPECT_EQ(Stored(), "ts2.lab:3390");
  EXPECT_TRUE(ShowAndType("ts2.lab:3390", "ts3 lab"));
  EXPECT_EQ(Stored(), "ts3lab") << "a blank is not taken";
  EXPECT_TRUE(ShowAndType("ts3lab", ""));
  EXPECT_EQ(Stored(), std::nullopt);
}

}  // namespace
}  // namespace vorlix
