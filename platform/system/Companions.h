#pragma once

#include <filesystem>
#include <string>

namespace vorlix::platform {

// The folder of the running program; empty when it cannot be told.
std::filesystem::path ProgramFolder();

// The full path of a library that comes with the programs: beside the running program (the build
// tree) or in the private folder of an installed system; the bare name when neither has it.
// Loading by full path does not depend on whose run path the loader consults: sanitizer
// interceptors load on their own behalf, and theirs does not lead to our folders.
std::string CompanionPath(const std::string& fileName);

}  // namespace vorlix::platform
