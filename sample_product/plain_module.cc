// A library that only has to load: the product's plain libraries, the
// versioned shared library, the runtime libraries and the probe libraries.

#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, void*) { return TRUE; }
