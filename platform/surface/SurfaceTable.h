#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "platform/surface/DrawingSurface.h"

namespace vorlix::platform {

// The live surfaces by handle. A handle is a number that is never given out twice, so a handle
// of a deleted surface finds nothing. A call holds the surfaces it works on; taking a surface
// out waits until it is no longer held, so its memory may go right after.
class SurfaceTable {
  struct Slot;

 public:
  // A surface held for the length of a call; empty when the handle names no live surface.
  class Held {
   public:
    Held() = default;
    explicit Held(Slot* slot) : slot_(slot) {}
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    explicit operator bool() const { return slot_ != nullptr; }
    DrawingSurface* get() const { return slot_ != nullptr ? slot_->surface.get() : nullptr; }
    DrawingSurface* operator->() const { return get(); }

   private:
    Slot* slot_ = nullptr;
  };

  static SurfaceTable& Instance();

  // The new surface's handle; null for null.
  HDC Add(std::unique_ptr<DrawingSurface> surface);
  Held Hold(HDC handle);
  // Takes the surface out once no call holds it any more; null when the handle names none.
  std::unique_ptr<DrawingSurface> Remove(HDC handle);
  // Tells every live surface that the segment `segmentId` goes away.
  void ForgetSegment(int segmentId);
  // Waits until what was drawn on every live surface has been carried out.
  void SyncAll();
  // Sends what every live surface holds back.
  void SendAll();

 private:
  struct Slot {
    std::unique_ptr<DrawingSurface> surface;
    // Calls holding the surface, plus kRemoved once it is out of the table.
    std::atomic<uint32_t> holders{0};
  };
  static constexpr uint32_t kRemoved = 1u << 31;

  void Release(Slot& slot);

  std::shared_mutex lock_;
  std::unordered_map<uintptr_t, std::unique_ptr<Slot>> slots_;
  uintptr_t lastId_ = 0;
  // Where Remove waits for the last holder.
  std::mutex releaseLock_;
  std::condition_variable released_;
};

}  // namespace vorlix::platform
