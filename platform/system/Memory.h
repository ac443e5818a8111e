#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vorlix::platform {

// The own address space, asked about without risking a fault: what stands in for IsBadReadPtr,
// VirtualQuery and VirtualProtect. Any thread may call these; each answer describes the mappings
// as they were during the call.

// Access bits of a mapping; the same values as the kernel's PROT_* bits.
inline constexpr int kAccessRead = 1;
inline constexpr int kAccessWrite = 2;
inline constexpr int kAccessExecute = 4;

// One mapping as the kernel lists it: page-aligned start, length in bytes, access bits.
struct MemoryRegion {
  uintptr_t start = 0;
  size_t length = 0;
  int access = 0;
};

// true when every byte of [address, address + size) can be read now (size 0: true). An unmapped
// range, a range without read access or one that wraps around gives false, never a fault.
bool IsReadable(const void* address, size_t size);

// Copies size bytes from address to out the way IsReadable reads them. false when some byte
// cannot be read; out may then hold part of them.
bool ReadMemory(const void* address, void* out, size_t size);

// The mapping that holds address; nothing when the address is not mapped.
std::optional<MemoryRegion> QueryRegion(const void* address);

// true when every byte of the range lies in a mapping with write access.
bool IsWritable(const void* address, size_t size);

// Adds write access to each whole mapping the range touches and keeps its other access bits; the
// old access is not restored later. false when part of the range is not mapped or the kernel
// refuses (a shared mapping of a file opened read-only): what was changed before stays changed.
bool MakeWritable(const void* address, size_t size);

}  // namespace vorlix::platform
