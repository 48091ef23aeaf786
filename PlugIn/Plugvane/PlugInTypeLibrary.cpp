/*
 * Writes and deletes the registry keys by which a plug-in library's type library is found. The
 * version key holds the help string and the library's path, and an optional interface key points
 * back to the library's id. Removal rebuilds the same key names from the table, so its id and
 * version must match those registered.
 */
#include "PlugInTypeLibrary.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"

namespace {

std::string VersionKey(const PlugInTypeLibrary* lib, WORD major, WORD minor) {
  char v[32];
  // Type library versions are written in hexadecimal, so 1.10 becomes "1.a". The longest,
  // "ffff.ffff", fits the buffer easily.
  snprintf(v, sizeof v, "%x.%x", major, minor);
  return "TypeLib\\" + GuidToString(lib->libid) + "\\" + v;
}

LONG SetText(HKEY key, const char* name, const std::string& text) {
  return RegSetValueEx(key, name, 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
}

}  // namespace

HRESULT RegisterPlugInTypeLib(const PlugInTypeLibrary* lib, const char* path) {
  if (!lib || !path) return E_POINTER;
  HKEY h = nullptr, file = nullptr;
  LONG rc = RegCreateKey(HKEY_CLASSES_ROOT, VersionKey(lib, lib->major, lib->minor).c_str(), &h);
  if (rc != ERROR_SUCCESS) return E_FAIL;
  rc = SetText(h, nullptr, lib->help ? lib->help : "");
  if (rc == ERROR_SUCCESS) rc = RegCreateKey(h, "0\\linux", &file);
  if (rc == ERROR_SUCCESS) rc = SetText(file, nullptr, path);
  if (file) RegCloseKey(file);
  RegCloseKey(h);
  // The interface is linked only after the library's own keys were written, and only when the
  // table names one.
  if (rc == ERROR_SUCCESS && lib->iid) {
    HKEY iface = nullptr;
    rc = RegCreateKey(HKEY_CLASSES_ROOT, ("Interface\\" + GuidToString(*lib->iid) + "\\TypeLib").c_str(), &iface);
    if (rc == ERROR_SUCCESS) rc = SetText(iface, nullptr, GuidToString(lib->libid));
    if (iface) RegCloseKey(iface);
  }
  return rc == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT UnregisterPlugInTypeLib(const PlugInTypeLibrary* lib) {
  if (!lib) return E_POINTER;
  const std::string v = VersionKey(lib, lib->major, lib->minor);
  // Keys go from the deepest up, since a key with subkeys is not deleted. Results are ignored, so
  // keys already missing do no harm.
  RegDeleteKey(HKEY_CLASSES_ROOT, (v + "\\0\\linux").c_str());
  RegDeleteKey(HKEY_CLASSES_ROOT, (v + "\\0").c_str());
  RegDeleteKey(HKEY_CLASSES_ROOT, v.c_str());
  RegDeleteKey(HKEY_CLASSES_ROOT, ("TypeLib\\" + GuidToString(lib->libid)).c_str());   // when no version is left
  if (lib->iid) {
    const std::string i = "Interface\\" + GuidToString(*lib->iid);
    RegDeleteKey(HKEY_CLASSES_ROOT, (i + "\\TypeLib").c_str());
    RegDeleteKey(HKEY_CLASSES_ROOT, i.c_str());
  }
  return S_OK;
}
