#include "client/imports/ElfModuleView.h"

#include <link.h>

namespace vorlix {

namespace {

struct Search {
  std::string_view fileName;
  ElfW(Addr) base = 0;
  const ElfW(Dyn) * dynamic = nullptr;
};

std::string_view FileNameOf(const char* path) {
  const std::string_view whole = path != nullptr ? path : "";
  const size_t slash = whole.rfind('/');
  return slash == std::string_view::npos ? whole : whole.substr(slash + 1);
}

int VisitObject(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<Search*>(data);
  if (FileNameOf(info->dlpi_name) != search->fileName) return 0;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type == PT_DYNAMIC) {
      search->base = info->dlpi_addr;
      search->dynamic =
          reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
      return 1;
    }
  }
  return 0;
}

}  // namespace

std::optional<ElfModuleView> ElfModuleView::Find(std::string_view fileName) {
  Search search{fileName};
  if (fileName.empty() || ::dl_iterate_phdr(VisitObject, &search) == 0) return std::nullopt;
  return ElfModuleView(search.base, search.dynamic);
}

std::optional<uint64_t> ElfModuleView::Value(int64_t tag) const {
  for (const auto* entry = static_cast<const ElfW(Dyn)*>(dynamic_); entry->d_tag != DT_NULL;
       ++entry) {
    if (entry->d_tag == tag) return entry->d_un.d_val;
  }
  return std::nullopt;
}

std::optional<uintptr_t> ElfModuleView::Address(int64_t tag) const {
  const std::optional<uint64_t> value = Value(tag);
  if (!value) return std::nullopt;
  const auto pointer = static_cast<uintptr_t>(*value);
  return pointer < base_ ? base_ + pointer : pointer;
}

}  // namespace vorlix
