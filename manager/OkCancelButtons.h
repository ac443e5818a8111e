#pragma once

#include <functional>

class QDialog;
class QDialogButtonBox;

namespace vorlix {

// The OK and Cancel buttons of a workplace's form ("OKBtn", "CancelBtn"): OK runs `ok`, Cancel
// rejects the form.
QDialogButtonBox* OkCancelButtons(QDialog& form, std::function<void()> ok);

}  // namespace vorlix
