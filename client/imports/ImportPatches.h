#pragma once

namespace vorlix {

// The control module's entries before they were diverted; null for one that was not.
struct SavedImports {
  void* SavedSetCursor = nullptr;
  void* SavedBitBlt = nullptr;
};

// Diverts the loaded module moduleName's imports SetCursor of "user32.dll" and BitBlt of
// "gdi32.dll" to the two replacements and returns what they were bound to. A module that is not
// loaded changes nothing and gives both null.
SavedImports InstallImportPatches(const char* moduleName, void* hookedSetCursor,
                                  void* hookedBitBlt);

}  // namespace vorlix
