#include "client/imports/ElfImportPatch.h"

#include <elf.h>
#include <link.h>

#include <cstring>

namespace vorlix {

namespace {

#if defined(__x86_64__)
constexpr uint32_t kJumpSlot = R_X86_64_JUMP_SLOT;
constexpr uint32_t kGlobalData = R_X86_64_GLOB_DAT;
#elif defined(__i386__)
constexpr uint32_t kJumpSlot = R_386_JMP_SLOT;
constexpr uint32_t kGlobalData = R_386_GLOB_DAT;
#elif defined(__aarch64__)
constexpr uint32_t kJumpSlot = R_AARCH64_JUMP_SLOT;
constexpr uint32_t kGlobalData = R_AARCH64_GLOB_DAT;
#else
#error "GOT relocation types of this architecture are not known"
#endif

using Symbol = ElfW(Sym);
using VersionIndex = ElfW(Versym);

// The version index of a symbol without a needed or defined version.
constexpr VersionIndex kLastUnversioned = 1;
constexpr VersionIndex kVersionIndexMask = 0x7fff;  // the top bit marks a hidden version

// The native class's ELF32_R_* or ELF64_R_* split of a relocation's info.
template <class Info>
uint32_t RelocationType(Info info) {
  if constexpr (sizeof(Info) == 8) {
    return ELF64_R_TYPE(info);
  } else {
    return ELF32_R_TYPE(info);
  }
}
template <class Info>
size_t RelocationSymbol(Info info) {
  if constexpr (sizeof(Info) == 8) {
    return ELF64_R_SYM(info);
  } else {
    return ELF32_R_SYM(info);
  }
}

struct SymbolTables {
  const Symbol* symbols = nullptr;
  const char* strings = nullptr;
  size_t stringsSize = 0;
  const VersionIndex* versions = nullptr;
  uintptr_t needs = 0;
  uint64_t needCount = 0;
};

std::optional<SymbolTables> ReadSymbolTables(const ElfModuleView& module) {
  const std::optional<uintptr_t> symbols = module.Address(DT_SYMTAB);
  const std::optional<uintptr_t> strings = module.Address(DT_STRTAB);
  const std::optional<uint64_t> stringsSize = module.Value(DT_STRSZ);
  const std::optional<uintptr_t> versions = module.Address(DT_VERSYM);
  const std::optional<uintptr_t> needs = module.Address(DT_VERNEED);
  if (!symbols || !strings || !stringsSize || !versions || !needs) return std::nullopt;
  return SymbolTables{reinterpret_cast<const Symbol*>(*symbols),
                      reinterpret_cast<const char*>(*strings),
                      static_cast<size_t>(*stringsSize),
                      reinterpret_cast<const VersionIndex*>(*versions),
                      *needs,
                      module.Value(DT_VERNEEDNUM).value_or(0)};
}

std::string_view StringAt(const SymbolTables& tables, uint64_t offset) {
  if (offset >= tables.stringsSize) return {};
  const char* text = tables.strings + offset;
  return {text, ::strnlen(text, tables.stringsSize - offset)};
}

// The name of the needed version with this index; empty when the module needs none such.
std::string_view NeededVersion(const SymbolTables& tables, VersionIndex index) {
  uintptr_t need = tables.needs;
  for (uint64_t n = 0; n < tables.needCount; ++n) {
    const auto* file = reinterpret_cast<const ElfW(Verneed)*>(need);
    uintptr_t aux = need + file->vn_aux;
    for (ElfW(Half) k = 0; k < file->vn_cnt; ++k) {
      const auto* version = reinterpret_cast<const ElfW(Vernaux)*>(aux);
      if ((version->vna_other & kVersionIndexMask) == index) {
        return StringAt(tables, version->vna_name);
      }
      aux += version->vna_next;
    }
    need += file->vn_next;
  }
  return {};
}

bool SymbolMatches(const SymbolTables& tables, size_t symbol, std::string_view library,
                   const ImportName& function) {
  const VersionIndex version = tables.versions[symbol] & kVersionIndexMask;
  return version > kLastUnversioned &&
         function.MatchesName(StringAt(tables, tables.symbols[symbol].st_name)) &&
         EqualsIgnoringCase(NeededVersion(tables, version), library);
}

template <class Relocation>
std::optional<ImportSlot> FindInRecords(const ElfModuleView& module, const SymbolTables& tables,
                                        uintptr_t table, uint64_t tableSize,
                                        std::string_view library, const ImportName& function) {
  const auto* relocations = reinterpret_cast<const Relocation*>(table);
  for (uint64_t i = 0; i < tableSize / sizeof(Relocation); ++i) {
    const uint32_t type = RelocationType(relocations[i].r_info);
    const size_t symbol = RelocationSymbol(relocations[i].r_info);
    if ((type == kJumpSlot || type == kGlobalData) && symbol != 0 &&
        SymbolMatches(tables, symbol, library, function)) {
      return ImportSlot{reinterpret_cast<void*>(module.Base() + relocations[i].r_offset),
                        sizeof(void*)};
    }
  }
  return std::nullopt;
}

// Searches the relocation table at addressTag of sizeTag bytes, made of REL or RELA records.
std::optional<ImportSlot> FindInTable(const ElfModuleView& module, const SymbolTables& tables,
                                      int64_t addressTag, int64_t sizeTag, uint64_t kind,
                                      std::string_view library, const ImportName& function) {
  const std::optional<uintptr_t> table = module.Address(addressTag);
  const std::optional<uint64_t> size = module.Value(sizeTag);
  if (!table || !size) return std::nullopt;
  if (kind == DT_RELA) {
    return FindInRecords<ElfW(Rela)>(module, tables, *table, *size, library, function);
  }
  if (kind == DT_REL) {
    return FindInRecords<ElfW(Rel)>(module, tables, *table, *size, library, function);
  }
  return std::nullopt;
}

std::optional<ImportSlot> FindSlot(const ElfModuleView& module, std::string_view library,
                                   const ImportName& function) {
  const std::optional<SymbolTables> tables = ReadSymbolTables(module);
  if (!tables) return std::nullopt;
  const struct {
    int64_t addressTag;
    int64_t sizeTag;
    uint64_t kind;
  } relocationTables[] = {
      {DT_JMPREL, DT_PLTRELSZ, module.Value(DT_PLTREL).value_or(DT_NULL)},
      {DT_RELA, DT_RELASZ, DT_RELA},
      {DT_REL, DT_RELSZ, DT_REL},
  };
  for (const auto& table : relocationTables) {
    if (const std::optional<ImportSlot> slot = FindInTable(
            module, *tables, table.addressTag, table.sizeTag, table.kind, library, function)) {
      return slot;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<PatchedImport> PatchImport(const ElfModuleView& module, std::string_view library,
                                         const ImportName& function, uint64_t replacement) {
  const std::optional<ImportSlot> slot = FindSlot(module, library, function);
  if (!slot) return std::nullopt;
  return SwapSlot(*slot, replacement);
}

}  // namespace vorlix
