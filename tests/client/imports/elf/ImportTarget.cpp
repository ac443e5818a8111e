// The library the test module imports from; its version nodes name the libraries the imports
// stand for, in cases other than the patch is asked for.
extern "C" {

int SetCursor(int value) { return value + 1; }
int BitBlt(int value) { return value + 2; }
int GetCursor() { return 3; }
}
