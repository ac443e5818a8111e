#include "client/imports/ImportSlot.h"

#include <bit>
#include <cstring>

#include "platform/system/Memory.h"

namespace vorlix {

// Entries narrower than 64 bits are the low bytes of a uint64_t.
static_assert(std::endian::native == std::endian::little);

namespace {

bool Fits(uint64_t value, size_t width) { return width >= 8 || (value >> (8 * width)) == 0; }

}  // namespace

std::optional<PatchedImport> SwapSlot(ImportSlot slot, uint64_t replacement) {
  uint64_t previous = 0;
  if (slot.width == 0 || slot.width > sizeof previous ||
      !platform::ReadMemory(slot.address, &previous, slot.width)) {
    return std::nullopt;
  }
  if (Fits(replacement, slot.width) && (platform::IsWritable(slot.address, slot.width) ||
                                        platform::MakeWritable(slot.address, slot.width))) {
    std::memcpy(slot.address, &replacement, slot.width);
  }
  return PatchedImport{slot, previous};
}

}  // namespace vorlix
