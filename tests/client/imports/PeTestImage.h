#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "client/imports/PeFileImage.h"
#include "client/imports/PeModuleView.h"

namespace vorlix::test {

// One of the sample DLLs, as the two layouts build it; named after its layout.
struct SampleDll {
  const char* name;
  const char* path;
  size_t entryWidth;
};
inline void PrintTo(const SampleDll& dll, std::ostream* out) { *out << dll.name; }
inline constexpr SampleDll kSampleDlls[] = {{"Pe32", SAMPLE_PE32, 4},
                                            {"Pe32Plus", SAMPLE_PE32PLUS, 8}};

// A sample DLL mapped as the loader maps it, with what a test needs to find and bend its parts.
class PeTestImage {
 public:
  explicit PeTestImage(const std::string& path);

  bool Loaded() const { return image_.has_value(); }
  unsigned char* Base() const { return image_->Base(); }
  size_t Size() const { return image_->Size(); }
  std::optional<PeModuleView> View() const { return PeModuleView::Open(Base()); }

  uint32_t U32(size_t rva) const;
  void SetU32(size_t rva, uint32_t value) const;
  // The RVA of the first occurrence of bytes; the test fails when there is none.
  uint32_t Find(std::string_view bytes) const;

  uint32_t SizeOfImageField() const;
  uint32_t ImportDirectoryField() const;
  // The RVA of the import descriptor whose library name is exactly name.
  uint32_t Descriptor(std::string_view name) const;
  // What the name table (and, unbound, the address table) holds for an import by name: the RVA
  // of its hint/name record.
  uint64_t HintName(std::string_view function) const;

 private:
  std::optional<PeFileImage> image_;
};

}  // namespace vorlix::test
