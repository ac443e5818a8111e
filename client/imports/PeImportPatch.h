#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "client/imports/ImportName.h"
#include "client/imports/ImportSlot.h"
#include "client/imports/PeModuleView.h"

namespace vorlix {

// Diverts the import `function` of `library` in a PE image: finds the first import descriptor
// whose library name equals `library` (case ignored), the first entry of its import name table
// that names `function`, and swaps the address table entry with the same index (SwapSlot).
// Nothing when the image has no import directory, no such descriptor, a descriptor without name
// table, no such entry, an unreadable slot, or when a read would leave the image.
std::optional<PatchedImport> PatchImport(const PeModuleView& module, std::string_view library,
                                         const ImportName& function, uint64_t replacement);

}  // namespace vorlix
