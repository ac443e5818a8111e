#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vorlix {

// An import's entry in a module's import table: where it lives and how wide it is (4 or 8 bytes).
struct ImportSlot {
  void* address = nullptr;
  size_t width = 0;
};

// What a patch found: the slot and the entry it held before.
struct PatchedImport {
  ImportSlot slot;
  uint64_t previous = 0;
};

// Puts replacement into the slot and gives back the slot with what it held. Nothing when the slot
// cannot be read. A slot in read-only memory has its whole mapping made writable (and left so);
// when it still cannot be written, or replacement does not fit the slot's width, the slot keeps
// its entry, which is still given back.
std::optional<PatchedImport> SwapSlot(ImportSlot slot, uint64_t replacement);

}  // namespace vorlix
