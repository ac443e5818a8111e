#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix {

// The function an import is asked for: by name (compared without regard to case, as the
// original loader does) or by ordinal.
class ImportName {
 public:
  static ImportName ByName(std::string_view name);
  static ImportName ByOrdinal(uint16_t ordinal);
  // "#N" (N decimal, 0..65535) is ordinal N, anything else not starting with '#' a name; nothing
  // for an empty text or a '#' without a valid number after it.
  static std::optional<ImportName> Parse(std::string_view text);

  bool MatchesName(std::string_view name) const;
  bool MatchesOrdinal(uint16_t ordinal) const;

 private:
  ImportName(std::string name, std::optional<uint16_t> ordinal);

  std::string name_;
  std::optional<uint16_t> ordinal_;
};

// ASCII comparison that ignores case, the way import and library names are compared.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vorlix
