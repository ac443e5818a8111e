#include "PeTestImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "client/imports/PeLayout.h"

namespace vorlix::test {

namespace {

std::optional<PeFileImage> Load(const std::string& path) {
  std::string error;
  std::optional<PeFileImage> image = PeFileImage::Load(path, error);
  EXPECT_TRUE(image) << path << ": " << error;
  return image;
}

}  // namespace

PeTestImage::PeTestImage(const std::string& path) : image_(Load(path)) {}

uint32_t PeTestImage::U32(size_t rva) const { return pe::LoadU32(Base() + rva); }

void PeTestImage::SetU32(size_t rva, uint32_t value) const {
  std::memcpy(Base() + rva, &value, sizeof value);
}

uint32_t PeTestImage::Find(std::string_view bytes) const {
  const auto* begin = reinterpret_cast<const char*>(Base());
  const char* found = std::search(begin, begin + Size(), bytes.begin(), bytes.end());
  EXPECT_NE(found, begin + Size()) << "no " << bytes << " in the image";
  return static_cast<uint32_t>(found - begin);
}

uint32_t PeTestImage::SizeOfImageField() const {
  return U32(pe::kNtHeadersPointer) + pe::kSizeOfImage;
}

uint32_t PeTestImage::ImportDirectoryField() const {
  const uint32_t nt = U32(pe::kNtHeadersPointer);
  const bool plus = pe::LoadU16(Base() + nt + pe::kMagic) == pe::kMagicPe32Plus;
  return nt + (plus ? pe::kImportDirectoryPe32Plus : pe::kImportDirectoryPe32);
}

uint32_t PeTestImage::Descriptor(std::string_view name) const {
  const uint32_t nameRva = Find(std::string(name) + '\0');
  uint32_t at = U32(ImportDirectoryField());
  while (U32(at + pe::kDescriptorAddressTable) != 0 && U32(at + pe::kDescriptorName) != nameRva) {
    at += pe::kDescriptorSize;
  }
  EXPECT_EQ(U32(at + pe::kDescriptorName), nameRva) << "no descriptor for " << name;
  return at;
}

uint64_t PeTestImage::HintName(std::string_view function) const {
  return Find(std::string(function) + '\0') - pe::kHintSize;
}

}  // namespace vorlix::test
