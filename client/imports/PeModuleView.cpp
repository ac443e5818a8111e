#include "client/imports/PeModuleView.h"

#include <algorithm>
#include <cstring>

#include "client/imports/PeLayout.h"
#include "platform/system/Memory.h"

namespace vorlix {

namespace {

// Text is read a page at a time so that a name ending just before unreadable memory is found.
constexpr uintptr_t kPageSize = 4096;

}  // namespace

PeModuleView::PeModuleView(uintptr_t base, size_t entryWidth, uint32_t sizeOfImage,
                           uint32_t importDirectory)
    : base_(base),
      entryWidth_(entryWidth),
      sizeOfImage_(sizeOfImage),
      importDirectory_(importDirectory) {}

std::optional<PeModuleView> PeModuleView::Open(const void* base) {
  unsigned char dos[pe::kDosHeaderSize];
  if (!platform::ReadMemory(base, dos, sizeof dos)) return std::nullopt;
  const uintptr_t nt = reinterpret_cast<uintptr_t>(base) + pe::LoadU32(dos + pe::kNtHeadersPointer);
  if (nt < reinterpret_cast<uintptr_t>(base)) return std::nullopt;
  unsigned char headers[pe::kNtHeadersSizePe32Plus];
  const auto* at = reinterpret_cast<const void*>(nt);
  if (!platform::ReadMemory(at, headers, pe::kNtHeadersSizePe32)) return std::nullopt;
  const uint16_t magic = pe::LoadU16(headers + pe::kMagic);
  const bool plus = magic == pe::kMagicPe32Plus;
  if (plus ? !platform::ReadMemory(at, headers, pe::kNtHeadersSizePe32Plus)
           : magic != pe::kMagicPe32) {
    return std::nullopt;
  }
  return PeModuleView(
      reinterpret_cast<uintptr_t>(base), plus ? 8 : 4, pe::LoadU32(headers + pe::kSizeOfImage),
      pe::LoadU32(headers + (plus ? pe::kImportDirectoryPe32Plus : pe::kImportDirectoryPe32)));
}

bool PeModuleView::Inside(uint64_t rva, size_t size) const {
  // An image that claims to reach past the end of the address space is not followed there.
  return rva <= sizeOfImage_ && size <= sizeOfImage_ - rva && rva + size <= UINTPTR_MAX - base_;
}

uintptr_t PeModuleView::Address(uint64_t rva) const { return base_ + static_cast<uintptr_t>(rva); }

bool PeModuleView::Read(uint64_t rva, void* out, size_t size) const {
  return Inside(rva, size) &&
         platform::ReadMemory(reinterpret_cast<const void*>(Address(rva)), out, size);
}

std::optional<uint32_t> PeModuleView::ReadU32(uint64_t rva) const {
  unsigned char bytes[4];
  if (!Read(rva, bytes, sizeof bytes)) return std::nullopt;
  return pe::LoadU32(bytes);
}

std::optional<uint64_t> PeModuleView::ReadEntry(uint64_t rva) const {
  unsigned char bytes[8] = {};
  if (!Read(rva, bytes, entryWidth_)) return std::nullopt;
  return pe::LoadU32(bytes) | static_cast<uint64_t>(pe::LoadU32(bytes + 4)) << 32;
}

std::optional<std::string> PeModuleView::ReadString(uint64_t rva, size_t maxLength) const {
  std::string text;
  char chunk[kPageSize];
  while (text.size() <= maxLength) {
    const size_t size =
        std::min<size_t>(kPageSize - Address(rva) % kPageSize, maxLength + 1 - text.size());
    if (!Read(rva, chunk, size)) return std::nullopt;
    if (const void* end = std::memchr(chunk, 0, size)) {
      return text.append(chunk, static_cast<const char*>(end) - chunk);
    }
    text.append(chunk, size);
    rva += size;
  }
  return std::nullopt;
}

std::optional<ImportSlot> PeModuleView::SlotAt(uint64_t rva) const {
  if (!Inside(rva, entryWidth_)) return std::nullopt;
  return ImportSlot{reinterpret_cast<void*>(Address(rva)), entryWidth_};
}

}  // namespace vorlix
