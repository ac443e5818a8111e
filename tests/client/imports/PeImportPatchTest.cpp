#include <sys/mman.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "PeTestImage.h"
#include "ReadOnlyFileMapping.h"
#include "client/imports/PeImportPatch.h"
#include "client/imports/PeLayout.h"
#include "platform/system/Memory.h"
#include "tests/support/CaseName.h"

namespace vorlix::test {
namespace {

constexpr uint64_t kMarker = 0x0BADC0DE;

class PeImportPatchTest : public testing::TestWithParam<SampleDll> {
 protected:
  PeTestImage image_{GetParam().path};

  std::optional<PatchedImport> Patch(const char* library, const char* function,
                                     uint64_t replacement = kMarker) const {
    const std::optional<PeModuleView> view = image_.View();
    EXPECT_TRUE(view);
    return view ? PatchImport(*view, library, *ImportName::Parse(function), replacement)
                : std::nullopt;
  }
  uint64_t SlotValue(const PatchedImport& patched) const {
    uint64_t value = 0;
    std::memcpy(&value, patched.slot.address, patched.slot.width);
    return value;
  }
  uint64_t Ordinal(uint16_t ordinal) const {
    return uint64_t{1} << (8 * GetParam().entryWidth - 1) | ordinal;
  }
};

// The entry a row expects the slot to have held: the hint/name record of a name, or an ordinal.
struct Expected {
  const char* name = nullptr;
  uint16_t ordinal = 0;
};
struct PatchCase {
  const char* library;
  const char* function;
  std::optional<Expected> expected;
};

TEST_P(PeImportPatchTest, FindsTheImportsEntryAndSwapsOnlyIt) {
  const PatchCase cases[] = {
      {"user32.dll", "SetCursor", Expected{"SetCursor"}},
      {"GDI32.DLL", "BITBLT", Expected{"BitBlt"}},
      {"case.dll", "shouted", Expected{"SHOUTED"}},
      {"CASE.DLL", "MixedCase", Expected{"mixedCase"}},
      {"madeup.dll", "#7", Expected{nullptr, 7}},
      {"madeup.dll", "Named", Expected{"Named"}},
      // An entry by name is not found by its ordinal, nor one by ordinal by its export's name.
      {"madeup.dll", "#8", std::nullopt},
      {"madeup.dll", "ByOrdinal", std::nullopt},
      {"twice.dll", "One", Expected{"One"}},
      // Only the first descriptor of a library counts, though a later one has the function.
      {"TWICE.DLL", "Two", std::nullopt},
      {"user32", "SetCursor", std::nullopt},
      {"user32.dll", "SetCursorA", std::nullopt},
      {"user32.dll", "SetCurso", std::nullopt},
      {"gdi32.dll", "SetCursor", std::nullopt},
      {"kernel32.dll", "#1", std::nullopt},
  };
  for (const PatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.library) + " " + c.function);
    const PeTestImage image(GetParam().path);
    const std::vector<unsigned char> before(image.Base(), image.Base() + image.Size());
    const std::optional<PeModuleView> view = image.View();
    ASSERT_TRUE(view);
    const std::optional<PatchedImport> patched =
        PatchImport(*view, c.library, *ImportName::Parse(c.function), kMarker);
    ASSERT_EQ(patched.has_value(), c.expected.has_value());
    if (!patched) continue;
    EXPECT_EQ(patched->previous, c.expected->name != nullptr ? image.HintName(c.expected->name)
                                                             : Ordinal(c.expected->ordinal));
    EXPECT_EQ(patched->slot.width, GetParam().entryWidth);
    EXPECT_EQ(SlotValue(*patched), kMarker);
    const size_t slot = static_cast<unsigned char*>(patched->slot.address) - image.Base();
    const size_t after = slot + patched->slot.width;
    EXPECT_EQ(std::memcmp(image.Base(), before.data(), slot), 0);
    EXPECT_EQ(std::memcmp(image.Base() + after, before.data() + after, before.size() - after), 0);
  }
}

TEST_P(PeImportPatchTest, MakesAReadOnlyAddressTableWritable) {
  const uint32_t addressTable =
      image_.U32(image_.Descriptor("USER32.dll") + pe::kDescriptorAddressTable);
  unsigned char* page = image_.Base() + addressTable / 4096 * 4096;
  ASSERT_EQ(::mprotect(page, 4096, PROT_READ), 0);

  const std::optional<PatchedImport> patched = Patch("user32.dll", "SetCursor");

  ASSERT_TRUE(patched);
  EXPECT_EQ(patched->previous, image_.HintName("SetCursor"));
  EXPECT_EQ(SlotValue(*patched), kMarker);
  const std::optional<platform::MemoryRegion> region = platform::QueryRegion(page);
  ASSERT_TRUE(region);
  EXPECT_EQ(region->access, platform::kAccessRead | platform::kAccessWrite);
}

TEST_P(PeImportPatchTest, SlotThatCannotBeWrittenKeepsItsEntryAndReportsIt) {
  const ReadOnlyFileMapping mapping(image_.Base(), image_.Size());
  const std::optional<PeModuleView> view = PeModuleView::Open(mapping.Address());
  ASSERT_TRUE(view);

  const std::optional<PatchedImport> patched =
      PatchImport(*view, "user32.dll", ImportName::ByName("SetCursor"), kMarker);

  ASSERT_TRUE(patched);
  EXPECT_EQ(patched->previous, image_.HintName("SetCursor"));
  EXPECT_EQ(SlotValue(*patched), patched->previous);
}

TEST_P(PeImportPatchTest, ReplacementWiderThanTheSlotIsNotWritten) {
  const uint64_t wide = uint64_t{1} << 32 | kMarker;
  const std::optional<PatchedImport> patched = Patch("user32.dll", "SetCursor", wide);

  ASSERT_TRUE(patched);
  EXPECT_EQ(patched->previous, image_.HintName("SetCursor"));
  EXPECT_EQ(SlotValue(*patched), GetParam().entryWidth == 8 ? wide : patched->previous);
}

// Bends the image so that the walk must stop; most put a part just past a shortened image's end,
// where memory is still mapped and readable.
struct Damage {
  const char* name;
  void (*apply)(const PeTestImage& image);
};

// Cuts the last page off the image; its old end stays mapped.
uint32_t Shorten(const PeTestImage& image) {
  const uint32_t end = image.U32(image.SizeOfImageField()) - 4096;
  image.SetU32(image.SizeOfImageField(), end);
  return end;
}

uint32_t User32(const PeTestImage& image) { return image.Descriptor("USER32.dll"); }

const Damage kDamages[] = {
    {"NoImportDirectory",
     [](const PeTestImage& image) { image.SetU32(image.ImportDirectoryField(), 0); }},
    {"DescriptorWithoutNameTable",
     [](const PeTestImage& image) { image.SetU32(User32(image) + pe::kDescriptorNameTable, 0); }},
    {"ImageEndsInsideTheDescriptors",
     [](const PeTestImage& image) {
       image.SetU32(image.SizeOfImageField(), User32(image) + pe::kDescriptorAddressTable);
     }},
    {"LibraryNameRunsPastTheImage",
     [](const PeTestImage& image) {
       const uint32_t end = Shorten(image);
       std::memcpy(image.Base() + end - 10, "USER32.dll", 10);
       image.Base()[end] = 0;
       image.SetU32(User32(image) + pe::kDescriptorName, end - 10);
     }},
    {"HintNameOutsideTheImage",
     [](const PeTestImage& image) {
       const uint32_t nameTable = image.U32(User32(image) + pe::kDescriptorNameTable);
       const uint32_t end = Shorten(image);
       std::memcpy(image.Base() + end + 16, "\0\0SetCursor", 12);
       image.SetU32(nameTable, end + 16);
     }},
    {"SlotOutsideTheImage",
     [](const PeTestImage& image) {
       const uint32_t descriptor = User32(image);
       image.SetU32(descriptor + pe::kDescriptorAddressTable, Shorten(image) - 2);
     }},
};

TEST_P(PeImportPatchTest, DamagedImageYieldsNothingAndChangesNothing) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    const PeTestImage image(GetParam().path);
    damage.apply(image);
    const std::vector<unsigned char> before(image.Base(), image.Base() + image.Size());
    const std::optional<PeModuleView> view = image.View();
    ASSERT_TRUE(view);

    EXPECT_FALSE(PatchImport(*view, "user32.dll", ImportName::ByName("SetCursor"), kMarker));
    EXPECT_EQ(std::memcmp(before.data(), image.Base(), before.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PeImportPatchTest, testing::ValuesIn(kSampleDlls), CaseName());

}  // namespace
}  // namespace vorlix::test
