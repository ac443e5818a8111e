#include "platform/surface/SharedPixels.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

namespace vorlix::platform {

SharedPixels::SharedPixels(size_t size) {
  const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  void* address = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
  if (id >= 0) {
    // Marked for removal at once, so that it goes with the last detach even if this process
    // dies; Linux still lets an X server attach it until then.
    shmctl(id, IPC_RMID, nullptr);
  }
  if (address != reinterpret_cast<void*>(-1)) {
    segmentId_ = id;
    data_ = static_cast<uint8_t*>(address);
  } else {
    data_ = static_cast<uint8_t*>(std::calloc(size, 1));
  }
}

SharedPixels::~SharedPixels() {
  if (segmentId_ >= 0) {
    shmdt(data_);
  } else {
    std::free(data_);
  }
}

}  // namespace vorlix::platform
