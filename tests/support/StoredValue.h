#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/registry/RegistryKey.h"

namespace vorlix::test {

// Stores `text` as the value `name` under `key` (below HKLM); empty text removes the value.
inline void StoreValue(const char* key, const std::string& name, const std::string& text) {
  platform::RegistryKey opened;
  ASSERT_EQ(platform::RegistryKey::Open(key, platform::KeyAccess::Full, true, opened), 0u);
  if (text.empty()) {
    opened.DeleteValue(name);
  } else {
    ASSERT_EQ(opened.WriteString(name, text), 0u);
  }
}

}  // namespace vorlix::test
