#include "manager/InputServiceNotice.h"

#include <pwd.h>
#include <unistd.h>

#include <string>

#include "common/StringTable.h"
#include "platform/devices/FrameSocket.h"
#include "platform/devices/InputServiceProbe.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/ui/MessageDlg.h"

namespace vorlix {

namespace {

std::string UserName() {
  const passwd* user = ::getpwuid(::geteuid());
  return user != nullptr ? user->pw_name : std::to_string(::geteuid());
}

}  // namespace

bool InputServiceNotice::Check(bool remind) {
  const uint32_t result = platform::ProbeInputService();
  if (result == 0) {
    told_ = false;
    return true;
  }
  if (!told_ || remind) Tell(result == ERROR_ACCESS_DENIED);
  return false;
}

bool InputServiceNotice::StillListens() {
  platform::Handle socket;
  if (platform::ConnectToInputService(socket) == 0) return true;
  if (!told_) Tell(false);
  return false;
}

// Without waiting for the operator: the grid goes on meanwhile.
void InputServiceNotice::Tell(bool refused) {
  told_ = true;
  platform::ShowNotice(refused ? FormatText(LoadStr(58), UserName()) : LoadStr(57),
                       platform::MsgDlgType::mtWarning);
}

}  // namespace vorlix
