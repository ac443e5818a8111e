/* A DLL whose import table holds the cases the patch tests need: SetCursor and BitBlt from the
   real import libraries, names in other cases, an import by ordinal only, and two libraries whose
   names differ only in case. It is never run, only mapped. */
void* __stdcall SetCursor(void* cursor);
int __stdcall BitBlt(void* dc, int x, int y, int cx, int cy, void* src, int x1, int y1,
                     unsigned rop);
void* SHOUTED(void);
void* mixedCase(void);
void* ByOrdinal(void);
void* Named(void);
void* One(void);
void* Two(void);

__declspec(dllexport) void* UseImports(void) {
  SetCursor(0);
  BitBlt(0, 0, 0, 0, 0, 0, 0, 0, 0);
  SHOUTED();
  mixedCase();
  ByOrdinal();
  Named();
  One();
  return Two();
}
