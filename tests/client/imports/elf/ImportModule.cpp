// A stand-in for the control module: it calls two imports through the PLT and takes the address
// of a third through the GOT.
extern "C" {

int SetCursor(int value);
int BitBlt(int value);
int GetCursor();

int CallSetCursor(int value) { return SetCursor(value); }
int CallBitBlt(int value) { return BitBlt(value); }
void* GetCursorAddress() { return reinterpret_cast<void*>(&GetCursor); }
}
