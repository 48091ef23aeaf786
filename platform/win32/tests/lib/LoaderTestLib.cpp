// A library that the loader tests load from the library folder.
#include "win32/Win32.h"

extern "C" __attribute__((visibility("default"))) int FmLoaderTestAnswer() { return 42; }
WIN32_EXPORT_STDCALL(FmLoaderTestAnswer, 0);

// The library's own module handle, as the library sees it.
extern "C" __attribute__((visibility("default"))) HMODULE FmLoaderTestModule() {
  return ModuleFromAddress((const void*)&FmLoaderTestAnswer);
}

// Calls into the platform library, so that LoadString is a symbol this
// library depends on but does not define.
extern "C" __attribute__((visibility("default"))) int FmLoaderTestLoad(UINT id, char* buf, int size) {
  return LoadString(FmLoaderTestModule(), id, buf, size);
}
