#include <dlfcn.h>

#include <gtest/gtest.h>

#include "client/imports/ImportPatches.h"

namespace vorlix::test {
namespace {

int MarkerSetCursor() { return 1; }
int MarkerBitBlt() { return 2; }

// The real control module, beside the library it draws and sets cursors through.
TEST(MsrdpImportsTest, InstallationFindsTheControlsDrawingImports) {
  void* module = ::dlopen(MSRDP, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  void* surface = ::dlopen(VORLIXSURFACE, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(surface, nullptr) << ::dlerror();
  void* const setCursor = ::dlvsym(surface, "SetCursor", "user32.dll");
  void* const bitBlt = ::dlvsym(surface, "BitBlt", "gdi32.dll");
  ASSERT_NE(setCursor, nullptr);
  ASSERT_NE(bitBlt, nullptr);
  void* hookedSetCursor = reinterpret_cast<void*>(&MarkerSetCursor);
  void* hookedBitBlt = reinterpret_cast<void*>(&MarkerBitBlt);

  const SavedImports saved = InstallImportPatches("msrdp.ocx", hookedSetCursor, hookedBitBlt);

  EXPECT_EQ(saved.SavedSetCursor, setCursor);
  EXPECT_EQ(saved.SavedBitBlt, bitBlt);
  const SavedImports undone =
      InstallImportPatches("msrdp.ocx", saved.SavedSetCursor, saved.SavedBitBlt);
  EXPECT_EQ(undone.SavedSetCursor, hookedSetCursor);
  EXPECT_EQ(undone.SavedBitBlt, hookedBitBlt);
  ::dlclose(surface);
  ::dlclose(module);
}

}  // namespace
}  // namespace vorlix::test
