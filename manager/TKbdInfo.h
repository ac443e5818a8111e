#pragma once

#include <cstdint>
#include <memory>

#include "inputdev/TZephKbd.h"

namespace vorlix {

// One keyboard of a binding run. Destroying it closes its handle.
struct TKbdInfo {
  int32_t Id = -1;
  // The symbol typed last on it; 0 for none.
  char Typed = 0;
  // Null once the keyboard has bound a mouse or the run has ended.
  std::unique_ptr<TZephKbd> DevHandle;
};

}  // namespace vorlix
