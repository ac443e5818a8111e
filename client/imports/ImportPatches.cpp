#include "client/imports/ImportPatches.h"

#include <cstdint>
#include <optional>

#include "client/imports/ElfImportPatch.h"

namespace vorlix {

namespace {

void* Divert(const ElfModuleView& module, const char* library, const char* function,
             void* replacement) {
  const std::optional<PatchedImport> patched = PatchImport(
      module, library, ImportName::ByName(function), reinterpret_cast<uintptr_t>(replacement));
  return patched ? reinterpret_cast<void*>(static_cast<uintptr_t>(patched->previous)) : nullptr;
}

}  // namespace

SavedImports InstallImportPatches(const char* moduleName, void* hookedSetCursor,
                                  void* hookedBitBlt) {
  const std::optional<ElfModuleView> module =
      ElfModuleView::Find(moduleName != nullptr ? moduleName : "");
  if (!module) return {};
  return {Divert(*module, "user32.dll", "SetCursor", hookedSetCursor),
          Divert(*module, "gdi32.dll", "BitBlt", hookedBitBlt)};
}

}  // namespace vorlix
