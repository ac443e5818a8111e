#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system/LittleEndian.h"

// Where the fields the import patch needs lie in a PE image. Offsets of NT header fields count
// from the NT headers, offsets of descriptor and section fields from their record.
namespace vorlix::pe {

inline constexpr size_t kDosHeaderSize = 64;
inline constexpr size_t kNtHeadersPointer = 0x3C;  // u32 in the DOS header

inline constexpr size_t kSectionCount = 6;         // u16
inline constexpr size_t kOptionalHeaderSize = 20;  // u16
inline constexpr size_t kOptionalHeader = 24;
inline constexpr size_t kMagic = 24;  // u16
inline constexpr uint16_t kMagicPe32 = 0x10B;
inline constexpr uint16_t kMagicPe32Plus = 0x20B;
inline constexpr size_t kSizeOfImage = 80;               // u32
inline constexpr size_t kSizeOfHeaders = 84;             // u32
inline constexpr size_t kImportDirectoryPe32 = 128;      // u32 RVA
inline constexpr size_t kImportDirectoryPe32Plus = 144;  // u32 RVA
inline constexpr size_t kNtHeadersSizePe32 = 248;
inline constexpr size_t kNtHeadersSizePe32Plus = 264;

inline constexpr size_t kDescriptorSize = 20;
inline constexpr size_t kDescriptorNameTable = 0;      // u32 RVA
inline constexpr size_t kDescriptorName = 12;          // u32 RVA
inline constexpr size_t kDescriptorAddressTable = 16;  // u32 RVA; 0 ends the descriptors

inline constexpr size_t kSectionHeaderSize = 40;
inline constexpr size_t kSectionVirtualSize = 8;      // u32
inline constexpr size_t kSectionVirtualAddress = 12;  // u32
inline constexpr size_t kSectionRawSize = 16;         // u32
inline constexpr size_t kSectionRawPointer = 20;      // u32

inline constexpr size_t kHintSize = 2;  // before the name in a hint/name record

// Fields are little-endian and need not be aligned.
inline uint16_t LoadU16(const unsigned char* at) {
  return platform::LoadLittleEndian<uint16_t>(at);
}
inline uint32_t LoadU32(const unsigned char* at) {
  return platform::LoadLittleEndian<uint32_t>(at);
}

}  // namespace vorlix::pe
