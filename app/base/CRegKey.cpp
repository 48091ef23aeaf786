/*
 * Ties registry access to the program's settings root and can fill that root from an earlier
 * sibling product. The import copies the whole source tree first and then works only on the copy:
 * it prunes window-layout keys, drops values of an unexpected shape and moves the recent-file list
 * to its new key name. The source is opened for reading only, so the earlier product keeps its
 * settings.
 */
#include "CRegKey.h"

#include <cstdio>
#include <string>
#include <vector>

#include "win32/Win32Registry.h"

namespace {
constexpr const char* kRoot = "Software\\Tarvelin Music Software\\Tarvelin Fretmora\\2.0";

// Values whose type and size the program relies on: a copied value of
// another shape is dropped, so that the program's own default applies.
struct ValueRule {
  const char* name;
  DWORD type;
  DWORD size;   // 0: any size
};
const ValueRule kValueRules[] = {
    {"Main Window", REG_BINARY, 44}, {"FlatToolbars", REG_DWORD, 4},   {"ToolTips", REG_DWORD, 4},
    {"ShowQuickStart", REG_DWORD, 4}, {"AutoSaveMinutes", REG_DWORD, 4}, {"AutoSaveChanges", REG_DWORD, 4},
    {"WinEat1stClick", REG_DWORD, 4}, {"AskSysxAutoSend", REG_DWORD, 4}, {"AllowUnArmedRecord", REG_DWORD, 4},
    {"BaseOctave", REG_DWORD, 4},     {"GradientBackgrounds", REG_DWORD, 4}, {"AuditionDuration", REG_DWORD, 4},
    {"DisplayTimeMBT", REG_DWORD, 4}, {"Language", REG_SZ, 0},
};

// Returns the names as a separate list so that callers can delete values while walking it;
// deleting during the enumeration itself would shift the indexes and skip entries.
std::vector<std::string> ValueNames(HKEY k) {
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD cch = sizeof(name);
    if (RegEnumValue(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, cch);
  }
  return names;
}

// Imported values pass the checks the program's own readers make.
void CheckImportedValues(HKEY root) {
  for (const ValueRule& r : kValueRules) {
    DWORD type = 0, size = 0;
    if (RegQueryValueEx(root, r.name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) continue;
    // A "Main Window" value of 40 bytes is deleted because its rule wants 44, while "Language" has
    // size 0 in its rule and only has to be a REG_SZ. Values that are absent were skipped above.
    if (type != r.type || (r.size && size != r.size)) RegDeleteValue(root, r.name);
  }
  // Remembered folders: strings that fit a path.
  HKEY paths = nullptr;
  if (RegOpenKeyEx(root, "UserPaths", 0, KEY_READ | KEY_SET_VALUE, &paths) != ERROR_SUCCESS) return;
  for (const std::string& n : ValueNames(paths)) {
    DWORD type = 0, size = 0;
    RegQueryValueEx(paths, n.c_str(), nullptr, &type, nullptr, &size);
    if (type != REG_SZ || size > MAX_PATH) RegDeleteValue(paths, n.c_str());
  }
  RegCloseKey(paths);
}
}  // namespace

LPCSTR GetAppRegistryRoot() { return kRoot; }

CRegKey::CRegKey(LPCSTR subKey, BOOL bCreate, int nHive, BOOL) : CRegKeyBase(kRoot, subKey ? subKey : "", bCreate, nHive) {}

// The version loop is the outer one, so a newer version of any product wins over an older version
// of another: Summit 7.0 is taken before Orvatone 6.0. Within one version the order of the
// products array decides.
BOOL ImportSiblingSettings() {
  static const char* const versions[] = {"8.0", "7.0", "6.0", "5.0"};
  static const char* const products[] = {"Tarvelin Orvatone", "Tarvelin Fretmora", "Tarvelin Summit",
                                         "Tarvelin Hestavel", "Tarvelin Lumen"};
  HKEY source = nullptr;
  for (const char* v : versions) {
    for (const char* p : products) {
      char path[MAX_PATH];
      std::snprintf(path, sizeof(path), "Software\\Tarvelin Music Software\\%s\\%s", p, v);
      // The program's own root is the destination, never a source.
      if (std::string(path) == kRoot) continue;
      if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &source) == ERROR_SUCCESS) break;
      // From here on a non-null source means "found", so whatever a failed open left in it is
      // cleared.
      source = nullptr;
    }
    // The break above leaves only the product loop; this one ends the search with the key still
    // open.
    if (source) break;
  }
  if (!source) return FALSE;
  HKEY root = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kRoot, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root, nullptr) !=
      ERROR_SUCCESS) {
    RegCloseKey(source);
    // Still TRUE, since the result tells whether an earlier installation was found, not whether
    // its settings were copied.
    return TRUE;
  }
  CopyRegKeyTree(source, root);
  static const char* const layout[] = {"Open Views", "Control Bar", "Window Placements", "TipOfTheDay",
                                       "ToolBars0.92-Summary"};
  for (const char* k : layout) DeleteRegKeyTree(root, k);
  for (int i = 0; i <= 18; ++i) DeleteRegKeyTree(root, ("ToolBars0.92-Bar" + std::to_string(i)).c_str());
  CheckImportedValues(root);
  RegCloseKey(source);

  HKEY oldList = nullptr, newList = nullptr;
  bool hasOld = RegOpenKeyEx(root, "Recent Files List", 0, KEY_READ, &oldList) == ERROR_SUCCESS;
  bool hasNew = RegOpenKeyEx(root, "Recent File List", 0, KEY_READ, &newList) == ERROR_SUCCESS;
  if (newList) RegCloseKey(newList);
  // A list already under the new name is kept and the old one is left alone. Otherwise the rename
  // is a copy followed by a delete, and if the new key can't be created the old list stays.
  if (hasOld && !hasNew) {
    HKEY created = nullptr;
    if (RegCreateKeyEx(root, "Recent File List", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr) ==
        ERROR_SUCCESS) {
      CopyRegKeyTree(oldList, created);
      RegCloseKey(created);
      RegCloseKey(oldList);
      // The handle is closed before its key is deleted, and the null keeps the common cleanup
      // below from closing it twice.
      oldList = nullptr;
      DeleteRegKeyTree(root, "Recent Files List");
    }
  }
  if (oldList) RegCloseKey(oldList);
  RegCloseKey(root);
  return TRUE;
}
