#include "platform/system/Companions.h"

namespace vorlix::platform {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

std::string CompanionPath(const std::string& fileName) {
  const auto folder = ProgramFolder();
  if (folder.empty() || fileName.find('/') != std::string::npos) return fileName;
  std::error_code error;
  for (const auto& candidate : {folder / fileName, folder / VORLIX_BIN_TO_PRIVATE / fileName}) {
    if (std::filesystem::exists(candidate, error)) return candidate.string();
  }
  return fileName;
}

}  // namespace vorlix::platform
