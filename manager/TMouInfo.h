#pragma once

#include <cstdint>
#include <memory>

#include "inputdev/TZephMou.h"

namespace vorlix {

// One mouse of a binding run. Destroying it closes its handle.
struct TMouInfo {
  int32_t Id = -1;
  // Null once the mouse is bound or the run has ended.
  std::unique_ptr<TZephMou> DevHandle;
  // MouseSymbol of its place in the mouse list.
  char Symbol = 0;
};

}  // namespace vorlix
