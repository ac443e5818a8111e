#include "manager/ServerForm.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <optional>

#include "common/SettingsKeys.h"
#include "common/StringTable.h"
#include "common/WorkplaceRouting.h"
#include "manager/OkCancelButtons.h"
#include "manager/WorkplaceValue.h"

namespace vorlix {

TServerForm::TServerForm(const std::string& monitor, QWidget* parent)
    : QDialog(parent), monitor_(monitor), server_(new QLineEdit(this)) {
  setWindowTitle(QString::fromStdString(FormatText(LoadStr(1104), monitor)));
  server_->setObjectName("ServerEdit");
  server_->setPlaceholderText(QString::fromStdString(LoadStr(1106)));
  server_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QString::fromStdString(WorkplaceRouting::kServerPattern)), server_));
  server_->setText(QString::fromStdString(WorkplaceRouting::Read(monitor_, "").server));
  QDialogButtonBox* buttons = OkCancelButtons(*this, [this] { OKBtnClick(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(server_);
  layout->addWidget(buttons);
  resize(360, 100);
}

bool TServerForm::Execute() { return exec() == QDialog::Accepted; }

void TServerForm::OKBtnClick() {
  const std::string server = server_->text().toStdString();
  const bool stored = StoreWorkplaceValue(
      kServersKey, monitor_, server.empty() ? std::nullopt : std::optional<std::string>(server));
  done(stored ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace vorlix
