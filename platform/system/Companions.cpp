#include "platform/system/Companions.h"

#include <filesystem>

namespace vorlix::platform {

std::string CompanionPath(const std::string& fileName) {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || fileName.find('/') != std::string::npos) return fileName;
  const auto folder = program.parent_path();
  for (const auto& candidate : {folder / fileName, folder / VORLIX_BIN_TO_PRIVATE / fileName}) {
    if (std::filesystem::exists(candidate, error)) return candidate.string();
  }
  return fileName;
}

}  // namespace vorlix::platform
