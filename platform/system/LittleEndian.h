#pragma once

#include <concepts>
#include <cstddef>
#include <string>

namespace vorlix::platform {

// Unsigned integers as little-endian bytes, whatever the host's order and alignment.

template <std::unsigned_integral T>
T LoadLittleEndian(const void* bytes) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>(value | T{in[i]} << (8 * i));
  return value;
}

template <std::unsigned_integral T>
void StoreLittleEndian(T value, void* bytes) {
  auto* out = static_cast<unsigned char*>(bytes);
  for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

template <std::unsigned_integral T>
std::string LittleEndianBytes(T value) {
  std::string bytes(sizeof(T), '\0');
  StoreLittleEndian(value, bytes.data());
  return bytes;
}

}  // namespace vorlix::platform
