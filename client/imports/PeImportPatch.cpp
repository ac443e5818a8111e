#include "client/imports/PeImportPatch.h"

#include <string>

#include "client/imports/PeLayout.h"

namespace vorlix {

namespace {

// Longer than any library or function name a module imports; a longer text does not end in time.
constexpr size_t kMaxNameLength = 1024;

// The RVA of the first descriptor for library.
std::optional<uint64_t> FindDescriptor(const PeModuleView& module, std::string_view library) {
  // Each step moves on by a descriptor and reads inside the image, so the walk ends.
  for (uint64_t at = module.ImportDirectory(); at != 0; at += pe::kDescriptorSize) {
    const std::optional<uint32_t> addressTable = module.ReadU32(at + pe::kDescriptorAddressTable);
    const std::optional<uint32_t> name = module.ReadU32(at + pe::kDescriptorName);
    if (!addressTable || *addressTable == 0 || !name) return std::nullopt;
    const std::optional<std::string> text = module.ReadString(*name, kMaxNameLength);
    if (!text) return std::nullopt;
    if (EqualsIgnoringCase(*text, library)) return at;
  }
  return std::nullopt;
}

// Whether a name table entry names function; nothing when its name cannot be read.
std::optional<bool> EntryNames(const PeModuleView& module, uint64_t entry,
                               const ImportName& function) {
  const uint64_t byOrdinal = uint64_t{1} << (8 * module.EntryWidth() - 1);
  if ((entry & byOrdinal) != 0) return function.MatchesOrdinal(static_cast<uint16_t>(entry));
  const std::optional<std::string> name = module.ReadString(entry + pe::kHintSize, kMaxNameLength);
  if (!name) return std::nullopt;
  return function.MatchesName(*name);
}

// The index of the first entry of the name table at nameTable that names function.
std::optional<uint64_t> FindEntry(const PeModuleView& module, uint64_t nameTable,
                                  const ImportName& function) {
  for (uint64_t index = 0;; ++index) {
    const std::optional<uint64_t> entry = module.ReadEntry(nameTable + index * module.EntryWidth());
    if (!entry || *entry == 0) return std::nullopt;
    const std::optional<bool> names = EntryNames(module, *entry, function);
    if (!names) return std::nullopt;
    if (*names) return index;
  }
}

std::optional<ImportSlot> FindSlot(const PeModuleView& module, std::string_view library,
                                   const ImportName& function) {
  const std::optional<uint64_t> descriptor = FindDescriptor(module, library);
  if (!descriptor) return std::nullopt;
  const std::optional<uint32_t> nameTable = module.ReadU32(*descriptor + pe::kDescriptorNameTable);
  const std::optional<uint32_t> addressTable =
      module.ReadU32(*descriptor + pe::kDescriptorAddressTable);
  if (!nameTable || *nameTable == 0 || !addressTable) return std::nullopt;
  const std::optional<uint64_t> index = FindEntry(module, *nameTable, function);
  if (!index) return std::nullopt;
  return module.SlotAt(*addressTable + *index * module.EntryWidth());
}

}  // namespace

std::optional<PatchedImport> PatchImport(const PeModuleView& module, std::string_view library,
                                         const ImportName& function, uint64_t replacement) {
  const std::optional<ImportSlot> slot = FindSlot(module, library, function);
  if (!slot) return std::nullopt;
  return SwapSlot(*slot, replacement);
}

}  // namespace vorlix
