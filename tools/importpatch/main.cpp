// importpatch FILE LIBRARY FUNCTION: maps a PE file as a loader would and diverts one of its
// imports the way the client diverts the control module's, to tell whether that would work.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "client/imports/ImportName.h"
#include "client/imports/PeFileImage.h"
#include "client/imports/PeImportPatch.h"
#include "client/imports/PeModuleView.h"

namespace {

// Fits a PE32 entry and stands out in a dump.
constexpr uint64_t kMarker = 0x0BADC0DE;

constexpr int kPatched = 0;
constexpr int kNone = 1;
constexpr int kFailed = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "importpatch: %s\n", message.c_str());
  return kFailed;
}

int Report(const vorlix::PeModuleView& module, const vorlix::PatchedImport& patched) {
  const uintptr_t slotRva = reinterpret_cast<uintptr_t>(patched.slot.address) - module.Base();
  std::printf("patched 0x%08" PRIXPTR " 0x%0*" PRIX64 "\n", slotRva,
              static_cast<int>(2 * patched.slot.width), patched.previous);
  return kPatched;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: importpatch FILE LIBRARY FUNCTION (FUNCTION #N: ordinal N)");
  const std::optional<vorlix::ImportName> function = vorlix::ImportName::Parse(argv[3]);
  if (!function) return Fail(std::string("bad function: ") + argv[3]);
  std::string error;
  const std::optional<vorlix::PeFileImage> image = vorlix::PeFileImage::Load(argv[1], error);
  if (!image) return Fail(std::string(argv[1]) + ": " + error);
  const std::optional<vorlix::PeModuleView> module = vorlix::PeModuleView::Open(image->Base());
  if (!module) return Fail(std::string(argv[1]) + ": not a PE32 or PE32+ image");
  const std::optional<vorlix::PatchedImport> patched =
      vorlix::PatchImport(*module, argv[2], *function, kMarker);
  if (!patched) {
    std::puts("none");
    return kNone;
  }
  return Report(*module, *patched);
}
