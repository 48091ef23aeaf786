#include "CActiveMovieManager.h"

#include <array>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "PlugInCreate.h"
#include "PlugInRegistration.h"

namespace {

enum Kind { kInPlace, kBufToBuf, kAsync, kPage, kKinds };
constexpr int kMaxRows = 64;
constexpr int kMaxPerKind = 16;

typedef IUnknown* (*LPFNNewCOMObject)(IUnknown* outer, HRESULT* hr);

// One class of a loaded library, as a factory template: its name, its class
// id, its creation routine (the kind's routine of the factory's slot) and
// the library it came from.
struct Row {
  const WCHAR* name;
  const CLSID* clsid;
  LPFNNewCOMObject create;
  IPlugInMenuUI* menu;   // null for a page row
  int kind;
  int slot;
  HMODULE library;
  unsigned serial;       // tells rows added by one load from older ones
};

struct Table {
  Row rows[kMaxRows];
  int rowCount = 0;
  // Per kind: the factory of each slot (null when free) and how many are used.
  IPlugInFactory* factories[kKinds][kMaxPerKind] = {};
  int kindCount[kKinds] = {};
  unsigned nextSerial = 1;
};

Table& TheTable() {
  static Table table;
  return table;
}

IUnknown* Build(int kind, IPlugInFactory* f, IUnknown* outer, HRESULT* hr) {
  switch (kind) {
    case kInPlace: return CreateInPlaceWrapper(static_cast<IInPlaceFactory*>(f), outer, hr);
    case kBufToBuf: return CreateBufToBufWrapper(static_cast<IBufToBufFactory*>(f), outer, hr);
    case kAsync: return CreateAsyncWrapper(static_cast<IAsyncFactory*>(f), outer, hr);
    default: return CreatePageWrapper(static_cast<IPropPageFactory*>(f), outer, hr);
  }
}

// Creation routine k of a kind: the wrapper of that kind around factory k.
template <int K, int S>
IUnknown* CreateRoutine(IUnknown* outer, HRESULT* hr) {
  IPlugInFactory* f = TheTable().factories[K][S];
  if (!f) {
    *hr = E_UNEXPECTED;
    return nullptr;
  }
  return Build(K, f, outer, hr);
}

template <int K, size_t... S>
constexpr std::array<LPFNNewCOMObject, kMaxPerKind> Routines(std::index_sequence<S...>) {
  return {&CreateRoutine<K, (int)S>...};
}

const std::array<LPFNNewCOMObject, kMaxPerKind> kRoutines[kKinds] = {
    Routines<kInPlace>(std::make_index_sequence<kMaxPerKind>()),
    Routines<kBufToBuf>(std::make_index_sequence<kMaxPerKind>()),
    Routines<kAsync>(std::make_index_sequence<kMaxPerKind>()),
    Routines<kPage>(std::make_index_sequence<kMaxPerKind>())};

HRESULT Add(int kind, IPlugInFactory* f, IPlugInMenuUI* menu) {
  if (!f) return E_POINTER;
  Table& t = TheTable();
  if (t.rowCount >= kMaxRows || t.kindCount[kind] >= kMaxPerKind) return E_UNEXPECTED;
  int slot = 0;
  while (t.factories[kind][slot]) slot++;   // a free slot exists: the count is below 16
  Row& r = t.rows[t.rowCount];
  r.name = f->GetName();   // name first, then the class id
  r.clsid = f->GetClassID();
  r.create = kRoutines[kind][slot];
  r.menu = menu;
  r.kind = kind;
  r.slot = slot;
  r.library = ModuleFromAddress(f);
  r.serial = t.nextSerial++;
  t.factories[kind][slot] = f;
  t.kindCount[kind]++;
  t.rowCount++;
  return S_OK;
}

// The menu part a filter factory carries directly behind its first part.
IPlugInMenuUI* MenuPart(IPlugInFactory* f) {
  return f ? reinterpret_cast<IPlugInMenuUI*>(reinterpret_cast<void**>(f) + 1) : nullptr;
}

// Removes the rows that match, freeing their kind slots; the others keep
// their creation routines (a routine names its slot, not its row).
template <class Pred>
void RemoveRows(Pred pred) {
  Table& t = TheTable();
  int kept = 0;
  for (int i = 0; i < t.rowCount; i++) {
    Row& r = t.rows[i];
    if (pred(r)) {
      t.factories[r.kind][r.slot] = nullptr;
      t.kindCount[r.kind]--;
      continue;
    }
    t.rows[kept++] = r;
  }
  t.rowCount = kept;
}

class CPlugInClassFactory final : public IClassFactory {
 public:
  explicit CPlugInClassFactory(LPFNNewCOMObject create) : m_create(create) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override {
    const long n = --m_refs;
    if (n == 0) delete this;
    return (ULONG)n;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    HRESULT hr = S_OK;
    IUnknown* obj = m_create(outer, &hr);
    if (!obj) return FAILED(hr) ? hr : E_OUTOFMEMORY;
    obj->AddRef();
    hr = obj->QueryInterface(iid, out);
    obj->Release();
    return hr;
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock)
      PlugInServerLocks()++;
    else if (PlugInServerLocks() > 0)
      PlugInServerLocks()--;
    return S_OK;
  }

 private:
  LPFNNewCOMObject m_create;
  std::atomic<long> m_refs{0};
};

HRESULT ClassObject(HMODULE library, bool anyLibrary, REFCLSID clsid, REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
  Table& t = TheTable();
  for (int i = 0; i < t.rowCount; i++) {
    const Row& r = t.rows[i];
    if (!r.clsid || *r.clsid != clsid || (!anyLibrary && r.library != library)) continue;
    auto* cf = new (std::nothrow) CPlugInClassFactory(r.create);
    if (!cf) return E_OUTOFMEMORY;
    return cf->QueryInterface(iid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

std::vector<PlugInClassRow> RowsOf(HMODULE library, bool any) {
  std::vector<PlugInClassRow> out;
  Table& t = TheTable();
  for (int i = 0; i < t.rowCount; i++) {
    const Row& r = t.rows[i];
    if (!any && r.library != library) continue;
    out.push_back({r.name, r.clsid, r.menu, r.kind != kPage, r.create});
  }
  return out;
}

}  // namespace

std::atomic<long>& PlugInObjectCount() {
  static std::atomic<long> count{0};
  return count;
}

std::atomic<long>& PlugInServerLocks() {
  static std::atomic<long> locks{0};
  return locks;
}

HRESULT CActiveMovieManager::AddFactory(IInPlaceFactory* f) { return Add(kInPlace, f, MenuPart(f)); }
HRESULT CActiveMovieManager::AddFactory(IBufToBufFactory* f) { return Add(kBufToBuf, f, MenuPart(f)); }
HRESULT CActiveMovieManager::AddFactory(IAsyncFactory* f) { return Add(kAsync, f, MenuPart(f)); }
HRESULT CActiveMovieManager::AddFactory(IPropPageFactory* f) { return Add(kPage, f, nullptr); }

HRESULT CActiveMovieManager::GetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  return ClassObject(nullptr, true, clsid, iid, ppv);
}

HRESULT CActiveMovieManager::GetClassObject(HINSTANCE library, REFCLSID clsid, REFIID iid, void** ppv) {
  return ClassObject(library, false, clsid, iid, ppv);
}

HRESULT CActiveMovieManager::CanUnloadNow() {
  return PlugInServerLocks() > 0 || PlugInObjectCount() > 0 ? S_FALSE : S_OK;
}

void CActiveMovieManager::ForgetLibrary(HINSTANCE library) {
  RemoveRows([&](const Row& r) { return r.library == library; });
}

int CActiveMovieManager::GetRowCount() { return TheTable().rowCount; }

HRESULT CActiveMovieManager::RegisterServer(HINSTANCE library) {
  return PlugInRegister(library, RowsOf(library, library == nullptr));
}

HRESULT CActiveMovieManager::UnregisterServer() { return PlugInUnregister(nullptr, RowsOf(nullptr, true)); }

HRESULT CActiveMovieManager::UnregisterServer(HINSTANCE library) {
  return PlugInUnregister(library, RowsOf(library, library == nullptr));
}

extern "C" BOOL RegisterAX(const char* path) {
  if (!path || !*path) return FALSE;
  CoInitialize(nullptr);   // left initialised, as callers expect
  Table& t = TheTable();
  const unsigned before = t.nextSerial;
  // Only a library directly in the library folder loads; anything else is
  // refused before a byte of it runs.
  HINSTANCE lib = CoLoadLibrary(path, FALSE);
  if (!lib) return FALSE;
  BOOL ok = FALSE;
  if (auto entry = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(lib, "DllRegisterServer")))
    ok = SUCCEEDED(entry());
  // The rows this load added go with the library; rows of libraries that
  // stay loaded (this one too, when it was loaded before) stay.
  RemoveRows([&](const Row& r) { return r.serial >= before && r.library == lib; });
  CoFreeLibrary(lib);
  return ok;
}
