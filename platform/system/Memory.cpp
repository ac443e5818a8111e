#include "platform/system/Memory.h"

#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace vorlix::platform {

static_assert(kAccessRead == PROT_READ && kAccessWrite == PROT_WRITE &&
              kAccessExecute == PROT_EXEC);

namespace {

std::optional<MemoryRegion> ParseMapsLine(const std::string& line) {
  uintptr_t start = 0;
  uintptr_t end = 0;
  char flags[5] = {};
  if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &start, &end, flags) != 3 ||
      end <= start) {
    return std::nullopt;
  }
  const int access = (flags[0] == 'r' ? kAccessRead : 0) | (flags[1] == 'w' ? kAccessWrite : 0) |
                     (flags[2] == 'x' ? kAccessExecute : 0);
  return MemoryRegion{start, end - start, access};
}

// The mappings that together hold [address, address + size) without a gap, in address order;
// empty when some byte is not mapped.
std::vector<MemoryRegion> RegionsCovering(uintptr_t address, size_t size) {
  std::vector<MemoryRegion> covering;
  if (size == 0 || address + size < address) return covering;
  const uintptr_t last = address + (size - 1);
  uintptr_t next = address;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::optional<MemoryRegion> region = ParseMapsLine(line);
    if (!region || region->start + region->length <= next) continue;
    if (region->start > next) break;
    covering.push_back(*region);
    if (region->start + region->length > last) return covering;
    next = region->start + region->length;
  }
  return {};
}

}  // namespace

bool ReadMemory(const void* address, void* out, size_t size) {
  // The kernel copies on the process's behalf and reports EFAULT where a plain read would fault.
  iovec local{out, size};
  iovec remote{const_cast<void*>(address), size};
  return size == 0 ||
         ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

bool IsReadable(const void* address, size_t size) {
  char scratch[4096];
  const auto* from = static_cast<const char*>(address);
  if (reinterpret_cast<uintptr_t>(from) + size < reinterpret_cast<uintptr_t>(from)) return false;
  for (size_t done = 0; done < size;) {
    const size_t chunk = std::min(size - done, sizeof scratch);
    if (!ReadMemory(from + done, scratch, chunk)) return false;
    done += chunk;
  }
  return true;
}

std::optional<MemoryRegion> QueryRegion(const void* address) {
  const std::vector<MemoryRegion> regions =
      RegionsCovering(reinterpret_cast<uintptr_t>(address), 1);
  if (regions.empty()) return std::nullopt;
  return regions.front();
}

bool IsWritable(const void* address, size_t size) {
  const std::vector<MemoryRegion> regions =
      RegionsCovering(reinterpret_cast<uintptr_t>(address), size);
  return !regions.empty() && std::all_of(regions.begin(), regions.end(), [](const auto& region) {
    return (region.access & kAccessWrite) != 0;
  });
}

bool MakeWritable(const void* address, size_t size) {
  const std::vector<MemoryRegion> regions =
      RegionsCovering(reinterpret_cast<uintptr_t>(address), size);
  if (regions.empty()) return false;
  for (const MemoryRegion& region : regions) {
    if (::mprotect(reinterpret_cast<void*>(region.start), region.length,
                   region.access | kAccessWrite) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace vorlix::platform
