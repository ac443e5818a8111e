#include "client/imports/ImportName.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace vorlix {

namespace {

char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Lower(x) == Lower(y); });
}

ImportName::ImportName(std::string name, std::optional<uint16_t> ordinal)
    : name_(std::move(name)), ordinal_(ordinal) {}

ImportName ImportName::ByName(std::string_view name) { return {std::string(name), std::nullopt}; }

ImportName ImportName::ByOrdinal(uint16_t ordinal) { return {std::string(), ordinal}; }

std::optional<ImportName> ImportName::Parse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() != '#') return ByName(text);
  const std::string_view digits = text.substr(1);
  uint16_t ordinal = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), ordinal);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return ByOrdinal(ordinal);
}

bool ImportName::MatchesName(std::string_view name) const {
  return !ordinal_ && EqualsIgnoringCase(name_, name);
}

bool ImportName::MatchesOrdinal(uint16_t ordinal) const { return ordinal_ == ordinal; }

}  // namespace vorlix
