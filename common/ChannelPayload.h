#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "common/ChannelProtocol.h"

namespace vorlix {

// A field of a message's payload; false when the message is too short to hold it.
template <class T>
bool PayloadField(std::string_view message, size_t offset, T& value) {
  const size_t at = kChannelHeaderSize + offset;
  if (message.size() < at || message.size() - at < sizeof value) return false;
  std::memcpy(&value, message.data() + at, sizeof value);
  return true;
}

}  // namespace vorlix
