#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "client/imports/ImportSlot.h"

namespace vorlix {

// A PE image (PE32 or PE32+) laid out in memory as a loader lays it out. The image may be
// hostile: every read goes through the view, stays inside [base, base + SizeOfImage) and is
// checked to be readable, so that a bad image yields "nothing", never a fault.
class PeModuleView {
 public:
  // Nothing when the first 64 bytes at base or the NT headers they point to (248 bytes for PE32,
  // 264 for PE32+) cannot be read, or the optional header's magic is neither 0x10B nor 0x20B.
  // The header fields are taken once, here.
  static std::optional<PeModuleView> Open(const void* base);

  uintptr_t Base() const { return base_; }
  // 4 for PE32, 8 for PE32+: the width of import name and address table entries.
  size_t EntryWidth() const { return entryWidth_; }
  // The import directory's RVA; 0 when the image has none.
  uint32_t ImportDirectory() const { return importDirectory_; }

  // The value at rva; nothing when it lies outside the image or cannot be read.
  std::optional<uint32_t> ReadU32(uint64_t rva) const;
  std::optional<uint64_t> ReadEntry(uint64_t rva) const;
  // The zero-terminated text at rva without its terminator; nothing when no terminator follows
  // within maxLength characters, the image or readable memory.
  std::optional<std::string> ReadString(uint64_t rva, size_t maxLength) const;
  // The entry-wide slot at rva; nothing when it does not lie inside the image.
  std::optional<ImportSlot> SlotAt(uint64_t rva) const;

 private:
  PeModuleView(uintptr_t base, size_t entryWidth, uint32_t sizeOfImage, uint32_t importDirectory);
  bool Inside(uint64_t rva, size_t size) const;
  // base + rva; an address in the image only for an rva that is Inside.
  uintptr_t Address(uint64_t rva) const;
  bool Read(uint64_t rva, void* out, size_t size) const;

  uintptr_t base_;
  size_t entryWidth_;
  uint32_t sizeOfImage_;
  uint32_t importDirectory_;
};

}  // namespace vorlix
