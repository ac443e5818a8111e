#include "manager/OkCancelButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace vorlix {

QDialogButtonBox* OkCancelButtons(QDialog& form, std::function<void()> ok) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("OKBtn");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
  QObject::connect(buttons, &QDialogButtonBox::accepted, &form, std::move(ok));
  QObject::connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
  return buttons;
}

}  // namespace vorlix
