#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace vorlix::test {

// One environment variable set (or, for a null value, unset) while the object lives; what it
// held before, or its absence, comes back afterwards, so that nothing a test changed there
// reaches the tests after it.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    Put(value);
  }
  ~ScopedEnvironmentVariable() { Put(previous_ ? previous_->c_str() : nullptr); }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  void Put(const char* value) const {
    if (value != nullptr) {
      ::setenv(name_.c_str(), value, 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace vorlix::test
