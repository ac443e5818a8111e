#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "client/imports/ElfModuleView.h"
#include "client/imports/ImportName.h"
#include "client/imports/ImportSlot.h"

namespace vorlix {

// The PE contract on a loaded ELF object, where a symbol bound to a needed version named after a
// library is an import from that library (the module's build names its version nodes "user32.dll"
// and so on). Takes the first jump-slot or global-data relocation, PLT relocations first, whose
// symbol name equals `function` and whose needed version equals `library` (case ignored in both),
// and swaps the GOT entry it fills (SwapSlot: a GOT left read-only by full RELRO is made
// writable). Nothing when no relocation matches; an ordinal never matches.
std::optional<PatchedImport> PatchImport(const ElfModuleView& module, std::string_view library,
                                         const ImportName& function, uint64_t replacement);

}  // namespace vorlix
