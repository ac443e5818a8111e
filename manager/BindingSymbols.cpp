#include "manager/BindingSymbols.h"

namespace vorlix {

namespace {

struct SymbolRow {
  uint16_t first;
  std::string_view characters;
};

// The rows of a US keyboard's main block, by the scan code of their first key.
constexpr SymbolRow kRows[] = {
    {2, "1234567890"}, {16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}};

constexpr size_t kSymbolsPerValue = 4;

}  // namespace

char ScanCodeToSymbol(uint16_t scanCode) {
  for (const SymbolRow& row : kRows) {
    if (scanCode >= row.first && scanCode < row.first + row.characters.size()) {
      return row.characters[scanCode - row.first];
    }
  }
  return 0;
}

char MouseSymbol(size_t k) { return static_cast<char>(k < 10 ? '0' + k : 65 + k); }

std::vector<uint32_t> PackMouseSymbols(std::string_view symbols) {
  std::vector<uint32_t> values;
  for (size_t at = 0; at < symbols.size(); at += kSymbolsPerValue) {
    uint32_t value = 0;
    for (const char symbol : symbols.substr(at, kSymbolsPerValue)) {
      value = value * 256 + static_cast<uint8_t>(symbol);
    }
    values.push_back(value);
  }
  return values;
}

}  // namespace vorlix
