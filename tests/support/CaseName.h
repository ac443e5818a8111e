#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace vorlix::test {

// Names each test of a value-parameterised suite after its case's `name`: letters and digits
// stay, anything else becomes '_', as test names allow.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string name = info.param.name;
    for (char& ch : name) {
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
  }
};

}  // namespace vorlix::test
