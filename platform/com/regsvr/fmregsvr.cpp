// fmregsvr: the register step of in-process servers. Runs each named
// library's DllRegisterServer (with -u its DllUnregisterServer), loading it
// from the install's library folder only, so that its classes appear in (or
// leave) the user's registry files.
//
//   fmregsvr [-u] LIBRARY...      (bare names, e.g. FmTranspose, or paths)
#include <cstdio>
#include <cstring>

#include "ObjBase.h"

int main(int argc, char** argv) {
  BOOL unregister = FALSE;
  int first = 1;
  if (argc > 1 && strcmp(argv[1], "-u") == 0) {
    unregister = TRUE;
    first = 2;
  }
  if (first >= argc) {
    fprintf(stderr, "usage: fmregsvr [-u] LIBRARY...\n");
    return 2;
  }
  CoInitialize(nullptr);
  int failed = 0;
  for (int i = first; i < argc; i++) {
    HRESULT hr = CoRegisterServerLibrary(argv[i], unregister);
    if (FAILED(hr)) {
      const char* why = hr == CO_E_DLLNOTFOUND  ? "not found in the library folder"
                        : hr == CO_E_ERRORINDLL ? "exports no register entry"
                                                : "its register entry failed";
      fprintf(stderr, "fmregsvr: %s: %s (0x%08X)\n", argv[i], why, (unsigned)hr);
      failed++;
    }
  }
  CoUninitialize();
  return failed ? 1 : 0;
}
