#pragma once

#include <string>

namespace vorlix::platform {

// The sound card at the same desk as a USB device: the card whose USB device hangs on the same
// hub as the device at `port` on bus `bus` (as the input service publishes them), found in the
// sysfs tree at `sysfsRoot` ("/sys"). Its path as the sound server names it in "sysfs.path"
// ("/devices/.../sound/card1"); the lowest-numbered card when the hub has several; empty when
// there is none, also for a device on the computer's own ports, which are no desk's hub.
std::string SoundCardAtHub(const std::string& sysfsRoot, const std::string& bus,
                           const std::string& port);

}  // namespace vorlix::platform
