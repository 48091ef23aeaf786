/*
 * Objects are created by class id from two sources: class objects registered in the process, asked
 * first, and server libraries named in the registry. A library request passes the folder check, is
 * loaded by bare name and is counted in Servers(), so that FreeUnused can later give back exactly
 * the loads taken. CoInitialize must come before a registry look-up, and the last CoUninitialize
 * triggers the unloading. One non-recursive mutex guards the counter and both maps; it is let go
 * before foreign destructors, factories or QueryInterface run. The rest writes and reads class
 * keys and hands out task memory.
 */
#include "ObjBase.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "win32/CodePage.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Settings.h"

const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

struct Server {
  int refs;       // LoadLibrary references this layer holds (one per CoLoadLibrary)
  bool autoFree;  // the layer may free it when it can unload
};

// Guards g_initCount, Servers() and ClassObjects(). It cannot be taken twice by one thread, so
// FreeUnused must be called with it released.
std::mutex g_lock;
int g_initCount = 0;
std::map<HINSTANCE, Server>& Servers() {
  static auto* servers = new std::map<HINSTANCE, Server>;   // outlives static destructors
  return *servers;
}

// Class objects registered in the process, consulted before the registry.
struct ClassObject {
  CLSID clsid;
  IUnknown* object;   // one reference held
};
std::map<DWORD, ClassObject>& ClassObjects() {
  static auto* objects = new std::map<DWORD, ClassObject>;   // outlives static destructors
  return *objects;
}

// Gives "" when the path does not exist, because realpath resolves existing files only. The result
// is malloc memory and is freed here after the copy.
std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return std::string();
  std::string r(real);
  free(real);
  return r;
}

// The bare library name a path stands for when its file, links resolved,
// lies directly in the library folder; "" otherwise. A bare name is itself.
std::string NameInLibraryFolder(LPCSTR pathOrName) {
  if (!pathOrName || !*pathOrName) return std::string();
  if (FmIsBareFileName(pathOrName)) return pathOrName;
  std::string path(pathOrName);
  for (char& c : path)
    if (c == '\\') c = '/';
  // Both sides are resolved before comparing, so a link inside the folder that points elsewhere is
  // refused. With folder /opt/app/lib (12 characters), /opt/app/lib/a.so has its last slash at 12
  // and passes; /opt/app/lib/sub/a.so has it at 16 and fails.
  std::string file = RealPath(path);
  std::string folder = RealPath(GetLibraryFolder());
  if (file.empty() || folder.empty()) return std::string();
  size_t slash = file.find_last_of('/');
  if (slash == std::string::npos || file.compare(0, slash, folder) != 0 || slash != folder.size())
    return std::string();
  struct stat st;
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
  // This is the name of the resolved file, which differs from the given one when that was a link.
  return file.substr(slash + 1);
}

// A library without DllCanUnloadNow counts as unloadable; with it, only S_OK permits unloading, so
// S_FALSE keeps the library loaded.
bool CanUnload(HINSTANCE lib) {
  auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(lib, "DllCanUnloadNow"));
  return !canUnload || canUnload() == S_OK;
}

// Works in two steps: entries are picked and erased under the lock, then the libraries are freed.
// A library loaded three times with autoFree has refs 3 and gets three FreeLibrary calls.
void FreeUnused() {
  std::map<HINSTANCE, int> toFree;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    for (auto it = Servers().begin(); it != Servers().end();) {
      if (it->second.autoFree && CanUnload(it->first)) {
        toFree[it->first] = it->second.refs;
        it = Servers().erase(it);
      } else {
        ++it;
      }
    }
  }
  // Outside the lock: a library's static destructors may call back in.
  for (auto& [lib, refs] : toFree)
    for (int i = 0; i < refs; i++) FreeLibrary(lib);
}

}  // namespace

HRESULT CoInitialize(LPVOID) {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    // A surplus call finds the count at 0 and returns without taking it negative. After three
    // CoInitialize calls only the third CoUninitialize goes on to FreeUnused.
    if (g_initCount == 0 || --g_initCount > 0) return;
  }
  FreeUnused();
}

HINSTANCE CoLoadLibrary(LPCSTR pathOrName, BOOL autoFree) {
  // Anything that yields no bare name is refused here, before LoadLibrary can run code from it.
  std::string name = NameInLibraryFolder(pathOrName);
  if (name.empty()) {
    struct stat st;
    SetLastError(pathOrName && stat(pathOrName, &st) == 0 ? ERROR_BAD_PATHNAME : ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  HINSTANCE lib = LoadLibrary(name.c_str());
  if (!lib) return nullptr;
  // Only autoFree loads are recorded. Without it the caller holds the sole duty to free, and
  // FreeUnused does not learn of this load.
  if (autoFree) {
    std::lock_guard<std::mutex> lock(g_lock);
    Server& s = Servers()[lib];
    s.refs++;
    s.autoFree = true;
  }
  return lib;
}

void CoFreeLibrary(HINSTANCE library) {
  if (library) FreeLibrary(library);
}

void CoFreeUnusedLibraries() { FreeUnused(); }

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Contexts with neither in-process bit are answered as an unregistered class, since no other
  // kind of server is started here.
  if (!(context & CLSCTX_INPROC)) return REGDB_E_CLASSNOTREG;
  {
    IUnknown* registered = nullptr;
    {
      std::lock_guard<std::mutex> lock(g_lock);
      // The reference is taken under the lock, so a CoRevokeClassObject on another thread cannot
      // drop the last one before QueryInterface is called below.
      for (auto& [cookie, c] : ClassObjects())
        if (c.clsid == clsid) (registered = c.object)->AddRef();
    }
    if (registered) {
      HRESULT hr = registered->QueryInterface(iid, out);
      registered->Release();
      return hr;
    }
  }
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_initCount == 0) return CO_E_NOTINITIALIZED;
  }
  std::string key = "CLSID\\" + GuidToString(clsid) + "\\InprocServer32";
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS)
    return REGDB_E_CLASSNOTREG;
  char module[PATH_MAX + 1] = {0};
  // One byte less than the buffer is offered, so the zeroed last byte ends the text even if the
  // stored value lacks its terminator.
  DWORD cb = PATH_MAX, type = 0;
  LONG rc = RegQueryValueEx(h, nullptr, nullptr, &type, (LPBYTE)module, &cb);
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || !module[0]) return REGDB_E_CLASSNOTREG;
  // Loaded as auto-free: each successful call adds one reference to the library's entry, given
  // back together in FreeUnused.
  HINSTANCE lib = CoLoadLibrary(module, TRUE);
  if (!lib) return CO_E_DLLNOTFOUND;
  auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(lib, "DllGetClassObject"));
  if (!getClassObject) return CO_E_ERRORINDLL;
  return getClassObject(clsid, iid, out);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, (void**)&factory);
  if (FAILED(hr)) return hr;
  // Covers a class object that reports success yet stores no pointer.
  if (!factory) return E_NOINTERFACE;
  hr = factory->CreateInstance(outer, iid, out);
  factory->Release();
  if (FAILED(hr)) *out = nullptr;
  return hr;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags, LPDWORD cookie) {
  if (!object || !cookie) return E_INVALIDARG;
  *cookie = 0;
  if (!(context & CLSCTX_INPROC)) return E_INVALIDARG;
  // Held from the duplicate check to the insertion, so two threads cannot both register the same
  // class. It guards s_next as well.
  std::lock_guard<std::mutex> lock(g_lock);
  for (auto& [c, entry] : ClassObjects())
    if (entry.clsid == clsid) return CO_E_OBJISREG;
  static DWORD s_next = 0;
  object->AddRef();
  // The counter is raised before use, so the first cookie is 1 and revoking an entry does not free
  // its number for the next one.
  ClassObjects()[*cookie = ++s_next] = {clsid, object};
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  IUnknown* object = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = ClassObjects().find(cookie);
    if (it == ClassObjects().end()) return CO_E_OBJNOTREG;
    object = it->second.object;
    ClassObjects().erase(it);
  }
  // Released after the lock is gone, because this may be the last reference and the object's
  // destructor may call back into this layer.
  object->Release();
  return S_OK;
}

HRESULT CoRegisterInprocServer(REFCLSID clsid, LPCSTR name, LPCSTR modulePath) {
  std::string key = "CLSID\\" + GuidToString(clsid);
  HKEY h = nullptr, server = nullptr;
  if (RegCreateKey(HKEY_CLASSES_ROOT, key.c_str(), &h) != ERROR_SUCCESS) return E_FAIL;
  // A null name leaves the key's default value untouched. Lengths include the closing zero, as
  // REG_SZ data requires. From here each step runs only if the one before succeeded.
  LONG rc = name ? RegSetValueEx(h, nullptr, 0, REG_SZ, (const BYTE*)name, (DWORD)strlen(name) + 1) : ERROR_SUCCESS;
  if (rc == ERROR_SUCCESS) rc = RegCreateKey(h, "InprocServer32", &server);
  if (rc == ERROR_SUCCESS && modulePath)
    rc = RegSetValueEx(server, nullptr, 0, REG_SZ, (const BYTE*)modulePath, (DWORD)strlen(modulePath) + 1);
  if (server) RegCloseKey(server);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT CoUnregisterInprocServer(REFCLSID clsid) {
  HKEY classes = nullptr;
  if (RegOpenKey(HKEY_CLASSES_ROOT, "CLSID", &classes) != ERROR_SUCCESS) return S_OK;
  std::string name = GuidToString(clsid);
  HKEY h = nullptr;
  LONG rc = ERROR_SUCCESS;
  if (RegOpenKey(classes, name.c_str(), &h) == ERROR_SUCCESS) {
    // Keys go leaf first: a key with subkeys cannot be deleted.
    char sub[260];
    // Index 0 is asked for each time because deleting a subkey moves the next one down; a rising
    // index would skip keys. A failed deletion must leave the loop, or the same subkey would be
    // returned forever.
    while (RegEnumKey(h, 0, sub, sizeof sub) == ERROR_SUCCESS)
      if (RegDeleteKey(h, sub) != ERROR_SUCCESS) {
        rc = ERROR_ACCESS_DENIED;
        break;
      }
    RegCloseKey(h);
    if (rc == ERROR_SUCCESS) rc = RegDeleteKey(classes, name.c_str());
  }
  RegCloseKey(classes);
  return rc == ERROR_SUCCESS ? S_OK : E_FAIL;
}

int StringFromGUID2(REFGUID guid, LPSTR buffer, int size) {
  std::string s = GuidToString(guid);
  // A class id text has 38 characters with its braces, so a buffer of 39 is needed and 39 is
  // returned; a size of 38 gives 0 and leaves the buffer untouched.
  if (!buffer || size < (int)s.size() + 1) return 0;
  memcpy(buffer, s.c_str(), s.size() + 1);
  return (int)s.size() + 1;
}

HRESULT CLSIDFromString(LPCSTR text, CLSID* out) {
  if (!out) return E_INVALIDARG;
  return text && GuidFromString(text, out) ? S_OK : E_INVALIDARG;
}

// A request for 0 bytes becomes 1, because malloc(0) may return null and callers read null as out
// of memory.
LPVOID CoTaskMemAlloc(size_t cb) { return malloc(cb ? cb : 1); }

// With size 0 realloc could free the block; asking for 1 byte keeps it valid. A null pv allocates
// a new block, and on failure the old block stays valid.
LPVOID CoTaskMemRealloc(LPVOID pv, size_t cb) { return realloc(pv, cb ? cb : 1); }

void CoTaskMemFree(LPVOID pv) { free(pv); }

namespace {

// The default value of a key below the class's key ("" for the key itself);
// FALSE when the key or its text is missing.
BOOL ReadClassText(REFCLSID clsid, const char* sub, std::string& text) {
  std::string key = "CLSID\\" + GuidToString(clsid);
  if (*sub) key += std::string("\\") + sub;
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return FALSE;
  char value[1024] = {0};
  DWORD cb = sizeof value - 1, type = 0;
  LONG rc = RegQueryValueEx(h, nullptr, nullptr, &type, (LPBYTE)value, &cb);
  RegCloseKey(h);
  // An empty value counts as missing, which lets OleRegGetUserType fall back to the full name. The
  // caller's text is changed only on success.
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || !value[0]) return FALSE;
  text = value;
  return TRUE;
}

}  // namespace

HRESULT OleRegGetUserType(REFCLSID clsid, DWORD form, LPOLESTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::string key = "CLSID\\" + GuidToString(clsid);
  HKEY h = nullptr;
  // Opened just to tell a missing class from a class without a name, which give different errors.
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS)
    return REGDB_E_CLASSNOTREG;
  RegCloseKey(h);
  std::string name;
  BOOL found = FALSE;
  if (form == USERCLASSTYPE_SHORT) found = ReadClassText(clsid, "AuxUserType\\2", name);
  if (form == USERCLASSTYPE_APPNAME) found = ReadClassText(clsid, "AuxUserType\\3", name);
  if (!found && !ReadClassText(clsid, "", name)) return REGDB_E_READREGDB;
  // Length -1 makes the count include the closing zero, so "Chart" gives 6 and the block below
  // holds the whole text with its end.
  int n = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
  if (n <= 0) return REGDB_E_READREGDB;
  auto* w = static_cast<LPOLESTR>(CoTaskMemAlloc((size_t)n * sizeof(OLECHAR)));
  if (!w) return E_OUTOFMEMORY;
  MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, w, n);
  *out = w;
  return S_OK;
}

HRESULT CoRegisterServerLibrary(LPCSTR pathOrName, BOOL bUnregister) {
  HINSTANCE lib = CoLoadLibrary(pathOrName, FALSE);
  if (!lib) return CO_E_DLLNOTFOUND;
  auto entry = reinterpret_cast<LPFNREGISTERSERVER>(
      GetProcAddress(lib, bUnregister ? "DllUnregisterServer" : "DllRegisterServer"));
  // The entry must have returned before the library is freed, since its code lies in that library.
  // Loading with autoFree off keeps this single load paired with the CoFreeLibrary below.
  HRESULT hr = entry ? entry() : CO_E_ERRORINDLL;
  CoFreeLibrary(lib);
  return hr;
}
