// fmregsvr: the register step of in-process servers. Runs each named
// library's DllRegisterServer (with -u its DllUnregisterServer), loading it
// from the install's library folder only, so that its classes appear in (or
// leave) the user's registry files.
//
// With --machine the classes go to the install's machine registry (the data
// folder's "registry" folder) instead: what the install step runs over the
// shipped plug-ins. When DESTDIR is set (a staged install), the registry
// lies beneath it like every installed file, and the library paths written
// into it are the final ones, without DESTDIR.
//
//   fmregsvr [--machine] [-u] LIBRARY...      (bare names, e.g. FmTranspose, or paths)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ObjBase.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Settings.h"

namespace {

// Takes the staging folder off every class's library path.
void UnstagePaths(const std::string& stage) {
  HKEY classes = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &classes) != ERROR_SUCCESS) return;
  char name[256];
  for (DWORD i = 0; RegEnumKey(classes, i, name, sizeof name) == ERROR_SUCCESS; i++) {
    HKEY inproc = nullptr;
    if (RegOpenKeyEx(classes, (std::string(name) + "\\InprocServer32").c_str(), 0, KEY_ALL_ACCESS, &inproc) !=
        ERROR_SUCCESS)
      continue;
    char path[1024];
    DWORD cb = sizeof path - 1, type = 0;
    if (RegQueryValueEx(inproc, nullptr, nullptr, &type, (LPBYTE)path, &cb) == ERROR_SUCCESS && type == REG_SZ) {
      path[cb] = 0;
      std::string p(path);
      if (p.size() > stage.size() && p.compare(0, stage.size(), stage) == 0 && p[stage.size()] == '/') {
        p.erase(0, stage.size());
        RegSetValueEx(inproc, nullptr, 0, REG_SZ, (const BYTE*)p.c_str(), (DWORD)p.size() + 1);
      }
    }
    RegCloseKey(inproc);
  }
  RegCloseKey(classes);
}

}  // namespace

int main(int argc, char** argv) {
  BOOL unregister = FALSE, machine = FALSE;
  int first = 1;
  for (; first < argc; first++) {
    if (strcmp(argv[first], "-u") == 0)
      unregister = TRUE;
    else if (strcmp(argv[first], "--machine") == 0)
      machine = TRUE;
    else
      break;
  }
  if (first >= argc) {
    fprintf(stderr, "usage: fmregsvr [--machine] [-u] LIBRARY...\n");
    return 2;
  }
  std::string stage;
  if (machine) {
    const std::string data = FmGetDataDir();
    if (data.empty()) {
      fprintf(stderr, "fmregsvr: the install's data folder is not found\n");
      return 1;
    }
    setenv("FRETMORA_CONFIG_DIR", (data + "/registry").c_str(), 1);
    if (const char* d = getenv("DESTDIR"); d && *d) {
      stage = d;
      while (stage.size() > 1 && stage.back() == '/') stage.pop_back();
    }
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
  if (!unregister && !stage.empty()) UnstagePaths(stage);
  CoUninitialize();
  return failed ? 1 : 0;
}
