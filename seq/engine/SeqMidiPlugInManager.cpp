/*
 * Lists class ids by enumerating the subkeys of one registry key, and reads a class's display name
 * from its COM registration. IsListed is built on GetCount and GetClsid, and nothing is kept
 * between calls.
 */
#include "SeqMidiPlugInManager.h"

#include <cstring>

#include "com/ObjBase.h"
#include "win32/CodePage.h"
#include "win32/Win32Registry.h"

namespace {

HKEY OpenList() {
  HKEY h = nullptr;
  return RegOpenKeyEx(HKEY_LOCAL_MACHINE, MIDI_FILTERS_KEY, 0, KEY_READ, &h) == ERROR_SUCCESS ? h : nullptr;
}

}  // namespace

int seq::CMidiPlugInManager::GetCount() {
  HKEY h = OpenList();
  if (!h) return 0;
  // The count is the first index at which the enumeration fails.
  int n = 0;
  char name[129];
  while (RegEnumKey(h, (DWORD)n, name, sizeof name) == ERROR_SUCCESS) n++;
  RegCloseKey(h);
  return n;
}

BOOL seq::CMidiPlugInManager::GetClsid(int nIndex, CLSID* pClsid) {
  if (!pClsid || nIndex < 0) return FALSE;
  HKEY h = OpenList();
  if (!h) return FALSE;
  char name[129] = {0};
  LONG rc = RegEnumKey(h, (DWORD)nIndex, name, 128);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS && CLSIDFromString(name, pClsid) == S_OK;
}

BOOL seq::CMidiPlugInManager::GetName(REFCLSID clsid, char* pszName, int nSize) {
  if (!pszName || nSize <= 0) return FALSE;
  pszName[0] = 0;
  LPOLESTR name = nullptr;
  if (OleRegGetUserType(clsid, USERCLASSTYPE_FULL, &name) != S_OK || !name) return FALSE;
  // A name longer than the buffer is cut, not refused.
  char full[1024];
  int n = WideCharToMultiByte(CP_ACP, 0, name, -1, full, sizeof full, nullptr, nullptr);
  CoTaskMemFree(name);
  if (n <= 0) return FALSE;
  full[sizeof full - 1] = 0;
  // strncpy adds no NUL when it cuts the name, so the last byte is set below.
  strncpy(pszName, full, (size_t)nSize - 1);
  pszName[nSize - 1] = 0;
  return TRUE;
}

BOOL seq::CMidiPlugInManager::IsListed(REFCLSID clsid) {
  int n = GetCount();
  for (int i = 0; i < n; i++) {
    CLSID c{};
    // A subkey whose name is no class id is passed over and does not end the search.
    if (GetClsid(i, &c) && c == clsid) return TRUE;
  }
  return FALSE;
}
