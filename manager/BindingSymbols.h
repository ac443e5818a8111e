#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The characters of a binding run: what a key types, what a mouse is called, and how the mice's
// symbols travel to the clients.
namespace vorlix {

// The digit or capital letter of a set-1 scan code of the main block; 0 for any other key.
char ScanCodeToSymbol(uint16_t scanCode);
// The symbol of the mouse at place k of the mouse list: '0'..'9', then the character 65 + k
// ('K' for 10).
char MouseSymbol(size_t k);
// CMD_MOUSE_SYMBOLS values: groups of four symbols, the first of a group in the highest byte
// used.
std::vector<uint32_t> PackMouseSymbols(std::string_view symbols);

}  // namespace vorlix
