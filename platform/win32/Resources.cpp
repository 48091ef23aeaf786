/*
 * Answers resource lookups from static tables that modules register and later withdraw. A lookup
 * by numeric id goes through Find, which walks the shared registration list under g_resLock and
 * bisects the sorted array of each table belonging to the module; custom resources are scanned
 * linearly instead. Results point straight into the tables, so they are valid only while the
 * owning module stays loaded. The string loaders copy text out through CopyString, while control
 * classification needs only the dialog item and takes no lock.
 */
#include "Resources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "CodePage.h"
#include "Win32Module.h"

namespace {

struct Registered {
  HINSTANCE module;
  const ResModuleTable* table;
};

std::mutex g_resLock;
std::vector<Registered>& Tables() {
  // Never destroyed: libraries unregister from their static destructors,
  // which may run after this library's own.
  static auto* tables = new std::vector<Registered>;
  return *tables;
}

// Needs the array in ascending key order, or an existing item can be missed. lower_bound stops at
// the first key not below the wanted one, hence the equality test: among ids 10, 20 and 30, a
// search for 25 stops at 30 and gives null. An empty array gives null too.
template <class T, class Key>
const T* Bisect(const T* items, int n, Key key, Key (*keyOf)(const T&)) {
  const T* end = items + n;
  const T* it = std::lower_bound(items, end, key, [&](const T& a, Key k) { return keyOf(a) < k; });
  return (it != end && keyOf(*it) == key) ? it : nullptr;
}

// Searches every table of a module in registration order.
template <class T, class Key>
const T* Find(HINSTANCE module, Key key, const T* ResModuleTable::*items, int ResModuleTable::*count,
              Key (*keyOf)(const T&)) {
  if (!module)
    module = GetModuleHandle(nullptr);
  // Held during the whole search, so no table can be withdrawn halfway through. The mutex is not
  // recursive: keyOf must not call back into a lookup.
  std::lock_guard<std::mutex> lock(g_resLock);
  for (const Registered& r : Tables()) {
    if (r.module != module)
      continue;
    if (const T* found = Bisect(r.table->*items, r.table->*count, key, keyOf))
      return found;
  }
  return nullptr;
}

template <class T>
UINT IdOf(const T& item) { return item.nId; }
// With the kind in the high half, keys sort by kind first and id second, as the image array does:
// kind 2, id 5 gives 0x200000005. ResFindImage has to build its key the same way.
uint64_t ImageKey(const ResImage& image) { return ((uint64_t)image.nKind << 32) | image.nId; }

}  // namespace

void ResRegisterTable(const ResModuleTable* table) {
  if (!table)
    return;
  // Even for a refused table nVersion and pszScript are read, so these two fields must keep their
  // places whenever the layout changes.
  if (table->nVersion != RES_TABLE_VERSION) {
    fprintf(stderr, "resources of %s have layout %u, expected %u: not registered\n",
            table->pszScript ? table->pszScript : "?", table->nVersion, RES_TABLE_VERSION);
    return;
  }
  // The table's own address identifies its module, so the table must lie inside that module's
  // image. This is resolved before the lock is taken.
  HINSTANCE module = ModuleFromAddress(table);
  std::lock_guard<std::mutex> lock(g_resLock);
  Tables().push_back({module, table});
}

void ResUnregisterTable(const ResModuleTable* table) {
  std::lock_guard<std::mutex> lock(g_resLock);
  auto& t = Tables();
  // The remaining entries keep their order, and with it their search precedence. A table that was
  // refused at registration is simply not found, so unregistering it does nothing.
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Registered& r) { return r.table == table; }), t.end());
}

const ResString* ResFindString(HINSTANCE module, UINT id) {
  return Find<ResString, UINT>(module, id, &ResModuleTable::pStrings, &ResModuleTable::nStrings, IdOf<ResString>);
}

const ResMenu* ResFindMenu(HINSTANCE module, UINT id) {
  return Find<ResMenu, UINT>(module, id, &ResModuleTable::pMenus, &ResModuleTable::nMenus, IdOf<ResMenu>);
}

const ResAccelTable* ResFindAccelerators(HINSTANCE module, UINT id) {
  return Find<ResAccelTable, UINT>(module, id, &ResModuleTable::pAccels, &ResModuleTable::nAccels,
                                   IdOf<ResAccelTable>);
}

const ResDialog* ResFindDialog(HINSTANCE module, UINT id) {
  return Find<ResDialog, UINT>(module, id, &ResModuleTable::pDialogs, &ResModuleTable::nDialogs, IdOf<ResDialog>);
}

const ResImage* ResFindImage(HINSTANCE module, UINT kind, UINT id) {
  return Find<ResImage, uint64_t>(module, ((uint64_t)kind << 32) | id, &ResModuleTable::pImages,
                                  &ResModuleTable::nImages, ImageKey);
}

const ResToolBar* ResFindToolBar(HINSTANCE module, UINT id) {
  return Find<ResToolBar, UINT>(module, id, &ResModuleTable::pToolBars, &ResModuleTable::nToolBars,
                                IdOf<ResToolBar>);
}

const ResData* ResFindData(HINSTANCE module, UINT id) {
  return Find<ResData, UINT>(module, id, &ResModuleTable::pData, &ResModuleTable::nData, IdOf<ResData>);
}

std::vector<HINSTANCE> ResGetModules() {
  std::lock_guard<std::mutex> lock(g_resLock);
  std::vector<HINSTANCE> modules;
  // A module with several tables is listed once, at the position of its first.
  for (const Registered& r : Tables())
    if (std::find(modules.begin(), modules.end(), r.module) == modules.end())
      modules.push_back(r.module);
  return modules;
}

std::vector<const ResModuleTable*> ResGetTables(HINSTANCE module) {
  if (!module)
    module = GetModuleHandle(nullptr);
  std::lock_guard<std::mutex> lock(g_resLock);
  // The caller gets a copy of the list and can walk it without the lock, but the tables behind the
  // pointers still go away with their module.
  std::vector<const ResModuleTable*> tables;
  for (const Registered& r : Tables())
    if (r.module == module)
      tables.push_back(r.table);
  return tables;
}

// Class names are compared without case. A missing or empty class gives RESCTL_UNKNOWN, whereas a
// name that matches nothing here gives RESCTL_CUSTOM.
ResControlKind ResGetControlKind(const ResDialogItem& item) {
  std::string_view cls = item.pszClass ? item.pszClass : "";
  auto is = [&](const char* name) { return strcasecmp(std::string(cls).c_str(), name) == 0; };
  DWORD style = item.dwStyle;
  if (is(WC_STATIC)) {
    switch (style & SS_TYPEMASK) {
      case SS_LEFT: case SS_CENTER: case SS_RIGHT: case SS_SIMPLE: case SS_LEFTNOWORDWRAP:
        return RESCTL_LABEL;
      case SS_ICON: case SS_BITMAP: case SS_ENHMETAFILE:
        return RESCTL_ICON;
      // Every other static type, such as rectangles and etched lines, counts as a frame.
      default:
        return RESCTL_FRAME;
    }
  }
  if (is(WC_BUTTON)) {
    // The button type is a number in the low bits, not a set of flags, so it is masked out and
    // compared whole: BS_AUTOCHECKBOX is 3, which shares bits with BS_DEFPUSHBUTTON (1) and
    // BS_CHECKBOX (2).
    switch (style & BS_TYPEMASK) {
      case BS_PUSHBUTTON: case BS_PUSHBOX: case BS_USERBUTTON: return RESCTL_PUSHBUTTON;
      case BS_DEFPUSHBUTTON: return RESCTL_DEFPUSHBUTTON;
      case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE: return RESCTL_CHECKBOX;
      case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return RESCTL_RADIOBUTTON;
      case BS_GROUPBOX: return RESCTL_GROUPBOX;
      case BS_OWNERDRAW: return RESCTL_OWNERDRAWBUTTON;
      default: return RESCTL_UNKNOWN;
    }
  }
  if (is(WC_EDIT) || is("RichEdit") || is("RichEdit20A")) return RESCTL_EDIT;
  if (is(WC_LISTBOX)) return RESCTL_LISTBOX;
  if (is(WC_COMBOBOX) || is("ComboBoxEx32")) return RESCTL_COMBOBOX;
  if (is(WC_SCROLLBAR)) return RESCTL_SCROLLBAR;
  if (is(TRACKBAR_CLASS)) return RESCTL_TRACKBAR;
  if (is(UPDOWN_CLASS)) return RESCTL_UPDOWN;
  if (is(PROGRESS_CLASS)) return RESCTL_PROGRESS;
  if (is(WC_LISTVIEW)) return RESCTL_LISTVIEW;
  if (is(WC_TREEVIEW)) return RESCTL_TREEVIEW;
  if (is(WC_TABCONTROL)) return RESCTL_TABCONTROL;
  if (is(HOTKEY_CLASS)) return RESCTL_HOTKEY;
  return cls.empty() ? RESCTL_UNKNOWN : RESCTL_CUSTOM;
}

BOOL ResIsAutoButton(const ResDialogItem& item) {
  if (!item.pszClass || strcasecmp(item.pszClass, WC_BUTTON) != 0)
    return FALSE;
  DWORD kind = item.dwStyle & BS_TYPEMASK;
  return kind == BS_AUTOCHECKBOX || kind == BS_AUTO3STATE || kind == BS_AUTORADIOBUTTON;
}

namespace {

// LoadString's rules for either width: at most size - 1 units and a zero.
template <class Char>
int CopyString(HINSTANCE module, UINT id, Char* buffer, int size) {
  if (!buffer || size < 1)
    return 0;
  const ResString* s = ResFindString(module, id);
  if (!s) {
    // The buffer is emptied so that a caller ignoring the result still reads a valid text. An
    // entry with empty text also returns 0, but does not set this error.
    buffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  std::basic_string<Char> text;
  // The stored length is used rather than the terminator, so zero bytes inside a text are kept.
  if constexpr (sizeof(Char) == 1)
    text.assign(s->pszText, (size_t)s->nLength);
  else
    text = AnsiToUtf16(std::string_view(s->pszText, (size_t)s->nLength));   // one unit per byte
  // One unit is reserved for the zero: "Hello" with size 4 copies "Hel" and returns 3.
  int n = std::min((int)text.size(), size - 1);
  std::copy(text.begin(), text.begin() + n, buffer);
  buffer[n] = 0;
  return n;
}

}  // namespace

int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size) { return CopyString(module, id, buffer, size); }
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) { return CopyString(module, id, buffer, size); }
int LoadStringW(HINSTANCE module, UINT id, WCHAR* buffer, int size) { return CopyString(module, id, buffer, size); }

namespace {

// A type or name as the platform passes it: a text, or a number in the
// pointer (MAKEINTRESOURCE).
bool MatchesKey(LPCSTR want, LPCSTR text, UINT id) {
  if (IS_INTRESOURCE(want))
    return !text && id == (UINT)(uintptr_t)want;
  return text && strcasecmp(text, want) == 0;
}

}  // namespace

HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
  // MAKEINTRESOURCE(0) is a null pointer as well, so number 0 cannot be looked up here.
  if (!name || !type) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  if (!module)
    module = GetModuleHandle(nullptr);
  std::lock_guard<std::mutex> lock(g_resLock);
  for (const Registered& r : Tables()) {
    if (r.module != module)
      continue;
    // Custom entries are in script order, not sorted, so they cannot be bisected.
    for (int i = 0; i < r.table->nCustom; ++i) {
      const ResCustom& c = r.table->pCustom[i];
      if (MatchesKey(type, c.pszType, c.nTypeId) && MatchesKey(name, c.pszName, c.nNameId))
        return &c;
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) { return FindResource(module, name, type); }

// The handle is the table entry itself, with const cast away only to fit the handle type; nothing
// is copied.
HGLOBAL LoadResource(HMODULE module, HRSRC res) {
  (void)module;
  return res ? const_cast<ResCustom*>(res) : nullptr;
}

// Casts the handle back to a ResCustom, so it accepts only what LoadResource returned. The bytes
// belong to the table and must not be written to, although the return type would allow it.
LPVOID LockResource(HGLOBAL data) {
  if (!data)
    return nullptr;
  const ResCustom* c = static_cast<const ResCustom*>(data);
  return const_cast<BYTE*>(c->pData);
}

DWORD SizeofResource(HMODULE module, HRSRC res) {
  (void)module;
  return res ? res->cbData : 0;
}

BOOL FreeResource(HGLOBAL data) {
  (void)data;
  return FALSE;   // as the platform answers: nothing was released
}
