#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlix {

// A shared object (or the program) loaded into this process, seen through its dynamic section:
// what a module handle is to the original loader. Valid while the object stays loaded.
class ElfModuleView {
 public:
  // The loaded object whose file name, without its folder, is fileName (compared exactly, as
  // Linux names files); nothing when no such object is loaded or it has no dynamic section.
  static std::optional<ElfModuleView> Find(std::string_view fileName);

  // What the object's addresses are relative to.
  uintptr_t Base() const { return base_; }
  // The value of the first dynamic entry with tag; nothing when there is none.
  std::optional<uint64_t> Value(int64_t tag) const;
  // Where the first entry with tag points. The loader rewrites some entries to absolute addresses
  // and leaves others relative to the base; both come out absolute.
  std::optional<uintptr_t> Address(int64_t tag) const;

 private:
  ElfModuleView(uintptr_t base, const void* dynamic) : base_(base), dynamic_(dynamic) {}

  uintptr_t base_;
  const void* dynamic_;
};

}  // namespace vorlix
