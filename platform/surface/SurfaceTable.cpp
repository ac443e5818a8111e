#include "platform/surface/SurfaceTable.h"

namespace vorlix::platform {

SurfaceTable::Held::~Held() {
  if (slot_ != nullptr) SurfaceTable::Instance().Release(*slot_);
}

SurfaceTable& SurfaceTable::Instance() {
  // Never destroyed: surfaces may still be released while the process exits.
  static SurfaceTable* const table = new SurfaceTable;
  return *table;
}

HDC SurfaceTable::Add(std::unique_ptr<DrawingSurface> surface) {
  if (surface == nullptr) return nullptr;
  auto slot = std::make_unique<Slot>();
  slot->surface = std::move(surface);
  const std::unique_lock lock(lock_);
  const uintptr_t id = ++lastId_;
  slots_.emplace(id, std::move(slot));
  return reinterpret_cast<HDC>(id);
}

SurfaceTable::Held SurfaceTable::Hold(HDC handle) {
  const std::shared_lock lock(lock_);
  const auto entry = slots_.find(reinterpret_cast<uintptr_t>(handle));
  if (entry == slots_.end()) return Held();
  entry->second->holders.fetch_add(1);
  return Held(entry->second.get());
}

void SurfaceTable::Release(Slot& slot) {
  // The last holder of a removed surface wakes its remover, which may free the slot at once:
  // only the table's own members are touched after that.
  if (slot.holders.fetch_sub(1) == kRemoved + 1) {
    const std::lock_guard lock(releaseLock_);
    released_.notify_all();
  }
}

std::unique_ptr<DrawingSurface> SurfaceTable::Remove(HDC handle) {
  std::unique_ptr<Slot> slot;
  {
    const std::unique_lock lock(lock_);
    const auto entry = slots_.find(reinterpret_cast<uintptr_t>(handle));
    if (entry == slots_.end()) return nullptr;
    slot = std::move(entry->second);
    slots_.erase(entry);
  }
  // Out of the table nobody can take hold of it; wait for those who did.
  slot->holders.fetch_or(kRemoved);
  std::unique_lock lock(releaseLock_);
  released_.wait(lock, [&] { return slot->holders.load() == kRemoved; });
  return std::move(slot->surface);
}

void SurfaceTable::ForgetSegment(int segmentId) {
  const std::shared_lock lock(lock_);
  for (const auto& [id, slot] : slots_) slot->surface->Forget(segmentId);
}

void SurfaceTable::SyncAll() {
  const std::shared_lock lock(lock_);
  for (const auto& [id, slot] : slots_) slot->surface->Sync();
}

void SurfaceTable::SendAll() {
  const std::shared_lock lock(lock_);
  for (const auto& [id, slot] : slots_) slot->surface->Send();
}

}  // namespace vorlix::platform
