#include "manager/SoundForm.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <vector>

#include "common/SettingsKeys.h"
#include "common/StringTable.h"
#include "common/WorkplaceAudio.h"
#include "manager/OkCancelButtons.h"
#include "manager/WorkplaceValue.h"
#include "platform/audio/SoundSinks.h"

namespace vorlix {

namespace {

// The item's data: the value to store; empty for the default, which removes it.
constexpr int kValueRole = Qt::UserRole;

// What is stored now, as the list names it.
std::string CurrentChoice(const WorkplaceAudio& audio) {
  switch (audio.kind) {
    case WorkplaceAudio::Kind::kAuto:
      return {};
    case WorkplaceAudio::Kind::kOff:
      return "off";
    default:
      return audio.text;
  }
}

}  // namespace

TSoundForm::TSoundForm(const std::string& monitor, QWidget* parent)
    : QDialog(parent), monitor_(monitor), choices_(new QListWidget(this)) {
  setWindowTitle(QString::fromStdString(FormatText(LoadStr(1102), monitor)));
  choices_->setObjectName("SoundList");
  QDialogButtonBox* buttons = OkCancelButtons(*this, [this] { OKBtnClick(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(choices_);
  layout->addWidget(buttons);
  resize(420, 320);
  connect(choices_, &QListWidget::itemDoubleClicked, this, [this] { OKBtnClick(); });
  FillChoices();
}

bool TSoundForm::Execute() { return exec() == QDialog::Accepted; }

void TSoundForm::FillChoices() {
  const WorkplaceAudio audio = WorkplaceAudio::Read(monitor_);
  const std::string current = CurrentChoice(audio);
  AddChoice(LoadStr(1092), "", current);
  AddChoice(LoadStr(1091), "off", current);
  std::vector<platform::SoundSink> sinks;
  if (!platform::ListSoundSinks(sinks)) {
    auto* none = new QListWidgetItem(QString::fromStdString(LoadStr(1093)), choices_);
    none->setFlags(Qt::NoItemFlags);
  }
  for (const platform::SoundSink& sink : sinks) {
    AddChoice(sink.description + " (" + sink.name + ")", sink.name, current);
  }
  const bool gone = audio.kind == WorkplaceAudio::Kind::kSink &&
                    std::ranges::none_of(sinks, [&](const platform::SoundSink& sink) {
                      return sink.name == audio.text;
                    });
  if (gone) AddChoice(FormatText(LoadStr(1094), audio.text), audio.text, current);
}

void TSoundForm::AddChoice(const std::string& text, const std::string& value,
                           const std::string& current) {
  auto* item = new QListWidgetItem(QString::fromStdString(text), choices_);
  item->setData(kValueRole, QString::fromStdString(value));
  if (value == current) choices_->setCurrentItem(item);
}

void TSoundForm::OKBtnClick() {
  const QListWidgetItem* chosen = choices_->currentItem();
  if (chosen == nullptr) return;
  const std::string value = chosen->data(kValueRole).toString().toStdString();
  const bool stored = StoreWorkplaceValue(
      kAudioKey, monitor_, value.empty() ? std::nullopt : std::optional<std::string>(value));
  done(stored ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace vorlix
