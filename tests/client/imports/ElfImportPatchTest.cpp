#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "client/imports/ElfImportPatch.h"
#include "client/imports/ImportPatches.h"

namespace vorlix::test {
namespace {

constexpr const char* kModuleName = "msrdp_test.ocx";

// An import of the test module, its function that calls through it and what that call gives for 5
// when it is not diverted.
struct Import {
  const char* caller;
  const char* symbol;
  const char* version;
  int undiverted;
};
constexpr Import kSetCursor{"CallSetCursor", "SetCursor", "User32.DLL", 6};
constexpr Import kBitBlt{"CallBitBlt", "BitBlt", "GDI32.dll", 7};

int Replacement(int value) { return value * 100; }
int ReplacementGetCursor() { return 0; }

void* Address(int (*function)(int)) { return reinterpret_cast<void*>(function); }
uint64_t Value(void* address) { return reinterpret_cast<uintptr_t>(address); }

// The test module loaded as the client finds the control: by its file name.
class ElfImportPatchTest : public testing::Test {
 protected:
  void SetUp() override {
    module_ = ::dlopen(IMPORT_MODULE, RTLD_NOW | RTLD_LOCAL);
    target_ = ::dlopen(IMPORT_TARGET, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(module_, nullptr) << ::dlerror();
    ASSERT_NE(target_, nullptr) << ::dlerror();
    view_ = ElfModuleView::Find(kModuleName);
    ASSERT_TRUE(view_);
  }
  void TearDown() override {
    if (target_ != nullptr) ::dlclose(target_);
    if (module_ != nullptr) ::dlclose(module_);
  }

  int Call(const char* caller, int value) const {
    auto* function = reinterpret_cast<int (*)(int)>(::dlsym(module_, caller));
    return function(value);
  }
  void* Original(const char* function, const char* version) const {
    return ::dlvsym(target_, function, version);
  }
  std::optional<PatchedImport> Patch(const char* library, const char* function,
                                     void* replacement) const {
    return PatchImport(*view_, library, *ImportName::Parse(function), Value(replacement));
  }

  void* module_ = nullptr;
  void* target_ = nullptr;
  std::optional<ElfModuleView> view_;
};

TEST_F(ElfImportPatchTest, DivertsTheCallsOfTheMatchingImportOnly) {
  const struct {
    const char* library;
    const char* function;
    const Import* diverted;  // null: nothing is patched
  } cases[] = {
      {"user32.dll", "SetCursor", &kSetCursor}, {"USER32.DLL", "setcursor", &kSetCursor},
      {"gdi32.dll", "BITBLT", &kBitBlt},        {"gdi32.dll", "SetCursor", nullptr},
      {"user32.dll", "SetCursorA", nullptr},    {"libimport_target.so", "SetCursor", nullptr},
      {"user32", "SetCursor", nullptr},         {"user32.dll", "#1", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.library) + " " + c.function);
    const std::optional<PatchedImport> patched =
        Patch(c.library, c.function, Address(&Replacement));
    ASSERT_EQ(patched.has_value(), c.diverted != nullptr);
    if (!patched) {
      EXPECT_EQ(Call(kSetCursor.caller, 5), kSetCursor.undiverted);
      EXPECT_EQ(Call(kBitBlt.caller, 5), kBitBlt.undiverted);
      continue;
    }
    EXPECT_EQ(patched->previous, Value(Original(c.diverted->symbol, c.diverted->version)));
    EXPECT_EQ(Call(c.diverted->caller, 5), 500);
    const std::optional<PatchedImport> restored = SwapSlot(patched->slot, patched->previous);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->previous, Value(Address(&Replacement)));
    EXPECT_EQ(Call(c.diverted->caller, 5), c.diverted->undiverted);
  }
}

TEST_F(ElfImportPatchTest, DivertsAnImportWhoseAddressIsTaken) {
  void* replacement = reinterpret_cast<void*>(&ReplacementGetCursor);
  const std::optional<PatchedImport> patched = Patch("user32.dll", "GetCursor", replacement);

  ASSERT_TRUE(patched);
  EXPECT_EQ(patched->previous, Value(Original("GetCursor", kSetCursor.version)));
  auto* address = reinterpret_cast<void* (*)()>(::dlsym(module_, "GetCursorAddress"));
  EXPECT_EQ(address(), replacement);
  SwapSlot(patched->slot, patched->previous);
}

TEST_F(ElfImportPatchTest, InstallationDivertsBothAndReturnsTheirEntries) {
  const SavedImports saved =
      InstallImportPatches(kModuleName, Address(&Replacement), Address(&Replacement));

  EXPECT_EQ(saved.SavedSetCursor, Original(kSetCursor.symbol, kSetCursor.version));
  EXPECT_EQ(saved.SavedBitBlt, Original(kBitBlt.symbol, kBitBlt.version));
  EXPECT_EQ(Call(kSetCursor.caller, 5), 500);
  EXPECT_EQ(Call(kBitBlt.caller, 5), 500);
  const SavedImports again =
      InstallImportPatches(kModuleName, saved.SavedSetCursor, saved.SavedBitBlt);
  EXPECT_EQ(again.SavedSetCursor, Address(&Replacement));
  EXPECT_EQ(again.SavedBitBlt, Address(&Replacement));
  EXPECT_EQ(Call(kSetCursor.caller, 5), kSetCursor.undiverted);
  EXPECT_EQ(Call(kBitBlt.caller, 5), kBitBlt.undiverted);
}

TEST_F(ElfImportPatchTest, ModuleThatIsNotLoadedIsNotFound) {
  for (const char* name : {"absent.ocx", "msrdp_test", "MSRDP_TEST.OCX", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ElfModuleView::Find(name));
    const SavedImports saved =
        InstallImportPatches(name, Address(&Replacement), Address(&Replacement));
    EXPECT_EQ(saved.SavedSetCursor, nullptr);
    EXPECT_EQ(saved.SavedBitBlt, nullptr);
  }
  EXPECT_EQ(Call(kSetCursor.caller, 5), kSetCursor.undiverted);
}

}  // namespace
}  // namespace vorlix::test
