#include "manager/LayoutForm.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "common/SettingsKeys.h"
#include "common/StringTable.h"
#include "common/WorkplaceLayout.h"
#include "manager/OkCancelButtons.h"
#include "manager/WorkplaceValue.h"
#include "platform/rdp/KeyboardLayouts.h"

namespace vorlix {

namespace {

// The item's data: the layout id, 0 for the console's own.
constexpr int kIdRole = Qt::UserRole;

QString LayoutText(const platform::KnownKeyboardLayout& layout) {
  return QString::fromStdString(layout.name + " (" + platform::KeyboardLayoutId(layout.id) + ")");
}

}  // namespace

TLayoutForm::TLayoutForm(const std::string& monitor, QWidget* parent)
    : QDialog(parent),
      monitor_(monitor),
      search_(new QLineEdit(this)),
      layouts_(new QListWidget(this)) {
  setWindowTitle(QString::fromStdString(FormatText(LoadStr(1082), monitor)));
  search_->setObjectName("SearchEdit");
  search_->setClearButtonEnabled(true);
  layouts_->setObjectName("LayoutList");
  QDialogButtonBox* buttons = OkCancelButtons(*this, [this] { OKBtnClick(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(search_);
  layout->addWidget(layouts_);
  layout->addWidget(buttons);
  resize(420, 480);
  connect(search_, &QLineEdit::textChanged, this,
          [this](const QString& text) { ApplySearch(text); });
  connect(layouts_, &QListWidget::itemDoubleClicked, this, [this] { OKBtnClick(); });
  FillLayouts(WorkplaceLayout::Read(monitor_).id);
}

bool TLayoutForm::Execute() { return exec() == QDialog::Accepted; }

void TLayoutForm::FillLayouts(uint32_t current) {
  auto* console = new QListWidgetItem(QString::fromStdString(LoadStr(1083)), layouts_);
  console->setData(kIdRole, 0u);
  layouts_->setCurrentItem(console);
  for (const platform::KnownKeyboardLayout& known : platform::KnownKeyboardLayouts()) {
    auto* item = new QListWidgetItem(LayoutText(known), layouts_);
    item->setData(kIdRole, known.id);
    if (known.id == current) layouts_->setCurrentItem(item);
  }
}

// The console's own layout stays in sight: it is always a choice.
void TLayoutForm::ApplySearch(const QString& text) {
  for (int row = 1; row < layouts_->count(); ++row) {
    QListWidgetItem* item = layouts_->item(row);
    item->setHidden(!item->text().contains(text, Qt::CaseInsensitive));
  }
}

void TLayoutForm::OKBtnClick() {
  const QListWidgetItem* chosen = layouts_->currentItem();
  if (chosen == nullptr || chosen->isHidden()) return;
  const uint32_t id = chosen->data(kIdRole).toUInt();
  const bool stored = StoreWorkplaceValue(
      kLayoutsKey, monitor_,
      id == 0 ? std::nullopt : std::optional<std::string>(platform::KeyboardLayoutId(id)));
  done(stored ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace vorlix
