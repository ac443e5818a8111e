#include "client/imports/PeFileImage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "client/imports/PeLayout.h"

namespace vorlix {

namespace {

// A file that asks for more is refused rather than given the memory.
constexpr uint32_t kMaxImageSize = 1u << 30;

struct Layout {
  uint32_t sizeOfImage = 0;
  uint32_t sizeOfHeaders = 0;
  size_t sectionTable = 0;
  uint16_t sectionCount = 0;
};

bool Fits(uint64_t offset, uint64_t size, uint64_t limit) {
  return offset <= limit && size <= limit - offset;
}

const unsigned char* At(std::string_view file, size_t offset) {
  return reinterpret_cast<const unsigned char*>(file.data()) + offset;
}

std::optional<Layout> ReadLayout(std::string_view file, std::string& error) {
  if (file.size() < pe::kDosHeaderSize || file.compare(0, 2, "MZ") != 0) {
    error = "not a PE file";
    return std::nullopt;
  }
  const size_t nt = pe::LoadU32(At(file, pe::kNtHeadersPointer));
  if (!Fits(nt, pe::kNtHeadersSizePe32, file.size()) || file.compare(nt, 4, "PE\0\0", 4) != 0) {
    error = "no PE headers";
    return std::nullopt;
  }
  Layout layout{pe::LoadU32(At(file, nt + pe::kSizeOfImage)),
                pe::LoadU32(At(file, nt + pe::kSizeOfHeaders)),
                nt + pe::kOptionalHeader + pe::LoadU16(At(file, nt + pe::kOptionalHeaderSize)),
                pe::LoadU16(At(file, nt + pe::kSectionCount))};
  if (layout.sizeOfImage == 0 || layout.sizeOfImage > kMaxImageSize ||
      layout.sizeOfHeaders > std::min<uint64_t>(file.size(), layout.sizeOfImage) ||
      !Fits(layout.sectionTable, uint64_t{layout.sectionCount} * pe::kSectionHeaderSize,
            file.size())) {
    error = "headers do not fit the file or the image";
    return std::nullopt;
  }
  return layout;
}

bool CopySections(std::string_view file, const Layout& layout, unsigned char* image,
                  std::string& error) {
  for (uint16_t i = 0; i < layout.sectionCount; ++i) {
    const unsigned char* header = At(file, layout.sectionTable + i * pe::kSectionHeaderSize);
    const uint32_t virtualSize = pe::LoadU32(header + pe::kSectionVirtualSize);
    const uint32_t virtualAddress = pe::LoadU32(header + pe::kSectionVirtualAddress);
    const uint32_t rawSize = pe::LoadU32(header + pe::kSectionRawSize);
    const uint32_t rawPointer = pe::LoadU32(header + pe::kSectionRawPointer);
    // Raw data is padded to the file alignment; the section ends at its virtual size.
    const uint32_t size = virtualSize != 0 ? std::min(rawSize, virtualSize) : rawSize;
    if (!Fits(rawPointer, size, file.size()) || !Fits(virtualAddress, size, layout.sizeOfImage)) {
      error = "section " + std::to_string(i + 1) + " does not fit the file or the image";
      return false;
    }
    std::memcpy(image + virtualAddress, At(file, rawPointer), size);
  }
  return true;
}

}  // namespace

std::optional<PeFileImage> PeFileImage::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return std::nullopt;
  }
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return FromBytes(file, error);
}

std::optional<PeFileImage> PeFileImage::FromBytes(std::string_view file, std::string& error) {
  const std::optional<Layout> layout = ReadLayout(file, error);
  if (!layout) return std::nullopt;
  void* memory = ::mmap(nullptr, layout->sizeOfImage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    error = "no memory for the image";
    return std::nullopt;
  }
  PeFileImage image(static_cast<unsigned char*>(memory), layout->sizeOfImage);
  std::memcpy(image.base_, file.data(), layout->sizeOfHeaders);
  if (!CopySections(file, *layout, image.base_, error)) return std::nullopt;
  return image;
}

PeFileImage::PeFileImage(PeFileImage&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PeFileImage::~PeFileImage() {
  if (base_ != nullptr) ::munmap(base_, size_);
}

}  // namespace vorlix
