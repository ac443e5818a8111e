#pragma once

#include "platform/surface/Surface.h"

namespace vorlix::platform {

// The calling thread's copies to windows go to the X server together when this ends.
class PutBatch {
 public:
  PutBatch() { BeginPutBatch(); }
  ~PutBatch() { EndPutBatch(); }
  PutBatch(const PutBatch&) = delete;
  PutBatch& operator=(const PutBatch&) = delete;
};

}  // namespace vorlix::platform
