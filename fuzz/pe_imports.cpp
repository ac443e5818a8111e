// Arbitrary files as PE images: laid out as the loader lays them out, then walked for the
// imports the client diverts. A hostile image may yield nothing, but every slot found must lie
// inside the image, and swapping it back must restore it.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "client/imports/ImportName.h"
#include "client/imports/PeFileImage.h"
#include "client/imports/PeImportPatch.h"
#include "client/imports/PeModuleView.h"
#include "fuzz/Require.h"

namespace {

using namespace vorlix;
using fuzz::Require;

struct Wanted {
  const char* library;
  const char* function;
};

// What the sample DLLs import: by name in the real case and another, and by ordinal.
constexpr Wanted kWanted[] = {{"user32.dll", "SetCursor"}, {"GDI32.DLL", "bitblt"},
                              {"madeup.dll", "#7"},        {"madeup.dll", "Named"},
                              {"case.dll", "shouted"},     {"TWICE.DLL", "One"}};
constexpr uint64_t kReplacement = 0x5A5A5A5A;

void CheckSlot(const PeFileImage& image, const PatchedImport& patched, size_t width) {
  const auto* at = static_cast<const unsigned char*>(patched.slot.address);
  Require(patched.slot.width == width, "a slot is an entry wide");
  Require(at >= image.Base() && at + width <= image.Base() + image.Size(), "slot in the image");
  uint64_t now = 0;
  std::memcpy(&now, at, width);
  Require(now == kReplacement, "the slot holds the replacement");
}

void Patch(const PeFileImage& image, const PeModuleView& view, const Wanted& wanted) {
  const std::optional<ImportName> function = ImportName::Parse(wanted.function);
  Require(function.has_value(), "the wanted names parse");
  const auto patched = PatchImport(view, wanted.library, *function, kReplacement);
  if (!patched) return;
  CheckSlot(image, *patched, view.EntryWidth());
  const auto restored = SwapSlot(patched->slot, patched->previous);
  Require(restored && restored->previous == kReplacement, "the swap goes back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto image =
      PeFileImage::FromBytes(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!image) {
    Require(!error.empty(), "a refused file says why");
    return 0;
  }
  const std::optional<PeModuleView> view = PeModuleView::Open(image->Base());
  if (!view) return 0;
  for (const Wanted& wanted : kWanted) Patch(*image, *view, wanted);
  return 0;
}
