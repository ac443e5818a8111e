#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix {

// A PE file laid out in memory the way a loader lays it out: SizeOfImage bytes, page-aligned and
// zero-filled, with the headers and each section's raw data at its virtual address. Nothing is
// relocated or bound, so the import address table holds what the file holds.
class PeFileImage {
 public:
  // Nothing, and why in error, when the file cannot be read, is no PE file, or its headers or
  // sections do not fit the file or the image.
  static std::optional<PeFileImage> Load(const std::string& path, std::string& error);
  // The same for a file's bytes already in memory.
  static std::optional<PeFileImage> FromBytes(std::string_view file, std::string& error);

  PeFileImage(PeFileImage&& other) noexcept;
  PeFileImage& operator=(PeFileImage&&) = delete;
  PeFileImage(const PeFileImage&) = delete;
  PeFileImage& operator=(const PeFileImage&) = delete;
  ~PeFileImage();

  unsigned char* Base() const { return base_; }
  size_t Size() const { return size_; }

 private:
  PeFileImage(unsigned char* base, size_t size) : base_(base), size_(size) {}

  unsigned char* base_;
  size_t size_;
};

}  // namespace vorlix
