#pragma once

#include <string>

#include "drivers/DeviceHub.h"
#include "drivers/evdev/EvdevKeyboardTranslator.h"
#include "drivers/evdev/EvdevMouseTranslator.h"

namespace vorlix::drivers {

// Moves the input events of one event node, read from a descriptor it does not own, into the
// hub as the records of the device's keyboard half, mouse half, or both. A half with an empty
// name is one the node does not have. The devices are plugged and unplugged by its owner.
class EvdevPump {
 public:
  EvdevPump(DeviceHub& hub, int fd, std::string keyboardName, std::string mouseName);

  // Queues what is waiting on the descriptor. False once the node is gone: a read error, or a
  // hang-up with nothing left to read.
  bool Drain(bool hungUp);

  int Fd() const { return fd_; }
  const std::string& KeyboardName() const { return keyboardName_; }
  const std::string& MouseName() const { return mouseName_; }

 private:
  // Reads at most this many events at a time; a full batch means more may be waiting.
  static constexpr size_t kBatch = 64;

  void Translate(const input_event* events, size_t count);

  DeviceHub& hub_;
  int fd_;
  std::string keyboardName_;
  std::string mouseName_;
  evdev::EvdevKeyboardTranslator keyboard_;
  evdev::EvdevMouseTranslator mouse_;
};

}  // namespace vorlix::drivers
