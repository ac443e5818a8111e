#include "manager/WorkplaceValue.h"

#include "common/StringTable.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/TRegistry.h"
#include "platform/ui/MessageDlg.h"

namespace vorlix {

namespace {

bool Fail(const std::string& text) {
  platform::MessageDlg(text, platform::MsgDlgType::mtError, platform::mbAbort);
  return false;
}

}  // namespace

bool StoreWorkplaceValue(const char* key, const std::string& monitor,
                         const std::optional<std::string>& value) {
  platform::TRegistry reg;
  if (!reg.OpenKey(key, true)) return Fail(LoadStr(155) + key);
  try {
    if (value) {
      reg.WriteString(monitor, *value);
    } else {
      reg.DeleteValue(monitor);
    }
    return true;
  } catch (const platform::ERegistryException&) {
    return Fail(LoadStr(160));
  }
}

}  // namespace vorlix
