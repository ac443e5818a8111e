#include "manager/Prgsetup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

#include "common/SettingsKeys.h"
#include "common/StringTable.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/TRegistry.h"
#include "platform/ui/MessageDlg.h"
#include "ui_Prgsetup.h"

namespace vorlix {

namespace {

using platform::TRegistry;

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunValue = "Quillory";
constexpr const char* kHostNameValue = "TsHostName";
constexpr int32_t kDefaultTimeoutMs = 60000;
constexpr int32_t kMsPerSecond = 1000;

// The up-down's own edit is the read-only edit that shows its position.
void NameUpDownEdit(QSpinBox* upDown, const char* editName) {
  auto* edit = upDown->findChild<QLineEdit*>();
  edit->setObjectName(editName);
  edit->setReadOnly(true);
  edit->setToolTip(upDown->toolTip());
}

std::string ReadHostName(const TRegistry& reg) {
  try {
    return reg.ReadString(kHostNameValue);
  } catch (const platform::ERegistryException&) {
    return {};
  }
}

int32_t ReadInteger(const TRegistry& reg, const char* name, int32_t missing) {
  try {
    return reg.ReadInteger(name);
  } catch (const platform::ERegistryException&) {
    return missing;
  }
}

// The value is taken as unsigned, so a negative one shows as the longest time.
int Seconds(int32_t ms) { return static_cast<int>(static_cast<uint32_t>(ms) / kMsPerSecond); }

}  // namespace

TSetupForm::TSetupForm(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::SetupForm>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  NameUpDownEdit(ui_->ConUpDown, "ConTimeOutEdit");
  NameUpDownEdit(ui_->BreakUpDown, "BreakConTimeoutEdit");
  ui_->OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  ui_->CancelBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  timeouts_ = {
      {{"ConnectionTimeOut", ui_->ConUpDown}, {"LostConnectionTimeOut", ui_->BreakUpDown}}};
  flags_ = {{{"DontUsePS2Kbd", ui_->DontUseKbdCheck, 1},
             {"DontUsePS2Mouse", ui_->DontUseMouCheck, 1},
             {"AutoStart", ui_->AutoStartCheck, 0}}};
  connect(ui_->OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TSetupForm::~TSetupForm() = default;

bool TSetupForm::Execute() { return FormShow() && exec() == QDialog::Accepted; }

bool TSetupForm::FormShow() {
  TRegistry reg(platform::KeyAccess::Read);
  if (!reg.OpenKeyReadOnly(kSettingsKey)) {
    Fail(LoadStr(155) + kSettingsKey, platform::mbCancel);
    return false;
  }
  hostName_ = ReadHostName(reg);
  ui_->ServerEdit->setText(QString::fromStdString(hostName_.empty() ? "localhost" : hostName_));
  for (TimeoutSetting& timeout : timeouts_) {
    timeout.stored = ReadInteger(reg, timeout.name, kDefaultTimeoutMs);
    timeout.upDown->setValue(Seconds(timeout.stored));
  }
  for (FlagSetting& flag : flags_) {
    flag.stored = ReadInteger(reg, flag.name, flag.missing) != 0;
    flag.check->setChecked(flag.stored);
  }
  return true;
}

bool TSetupForm::DontUseKbd() const { return ui_->DontUseKbdCheck->isChecked(); }

bool TSetupForm::DontUseMouse() const { return ui_->DontUseMouCheck->isChecked(); }

void TSetupForm::OKBtnClick() {
  TRegistry reg;
  if (!reg.OpenKey(kSettingsKey, false))
    return Fail(LoadStr(155) + kSettingsKey, platform::mbAbort);
  try {
    WriteChangedSettings(reg);
    reg.CloseKey();
    if (!reg.OpenKey(kRunKey, false)) return Fail(LoadStr(155) + kRunKey, platform::mbCancel);
    WriteStartEntry(reg);
    reg.CloseKey();
    accept();
  } catch (const platform::ERegistryException&) {
    Fail(LoadStr(160), platform::mbAbort);
  }
}

void TSetupForm::WriteChangedSettings(const TRegistry& reg) const {
  const std::string hostName = ui_->ServerEdit->text().toStdString();
  if (hostName != hostName_) reg.WriteString(kHostNameValue, hostName);
  for (const TimeoutSetting& timeout : timeouts_) {
    const int32_t ms = timeout.upDown->value() * kMsPerSecond;
    if (ms != timeout.stored) reg.WriteInteger(timeout.name, ms);
  }
  for (const FlagSetting& flag : flags_) {
    const bool checked = flag.check->isChecked();
    if (checked != flag.stored) reg.WriteInteger(flag.name, checked ? 1 : 0);
  }
}

// The entry is the command line vorlixrun starts at every log-on.
void TSetupForm::WriteStartEntry(const TRegistry& reg) const {
  if (ui_->AutoStartCheck->isChecked()) {
    reg.WriteString(kRunValue,
                    QCoreApplication::applicationFilePath().toStdString() + " autostart");
  } else {
    reg.DeleteValue(kRunValue);
  }
}

void TSetupForm::Fail(const std::string& text, uint32_t button) {
  platform::MessageDlg(text, platform::MsgDlgType::mtError, button);
  reject();
}

}  // namespace vorlix
