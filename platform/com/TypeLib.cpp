/*
 * Finds a server library's type table through the registry and lets late-bound callers read and
 * set the listed properties by name. LoadRegTypeLib loads the registered file, checks the table it
 * exports and wraps both in a CTableTypeLib, which hands out the CTableTypeInfo inside it. A
 * caller turns a name into a dispid with GetIDsOfNames and passes it to Invoke, which finds the
 * table row, converts the value and calls the row's slot on the object. The two objects share one
 * reference count, and the last release also gives back the module.
 */
#include "TypeLib.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "win32/Guid.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"

const IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_ITypeLib = {0x00020402, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

class CTableTypeLib;

// The description of the table's interface; its references are the
// library's (it lives inside it).
class CTableTypeInfo final : public ITypeInfo {
public:
  explicit CTableTypeInfo(CTableTypeLib* lib) : m_lib(lib) {}
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetIDsOfNames(OLECHAR** names, UINT count, MEMBERID* ids) override;
  HRESULT Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override;
  HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) override;
  HRESULT GetContainingTypeLib(ITypeLib** lib, UINT* index) override;

private:
  const TypeLibTable* Table() const;
  CTableTypeLib* m_lib;
};

class CTableTypeLib final : public ITypeLib {
public:
  // Takes over the caller's load of module, which the last Release gives back. m_info only stores
  // the pointer to this, so it may be handed over before construction ends.
  CTableTypeLib(HMODULE module, const TypeLibTable* table) : m_module(module), m_table(table), m_info(this) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_ITypeLib) return E_NOINTERFACE;
    *out = static_cast<ITypeLib*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG n = --m_refs;
    if (n == 0) {
      // The table lives in the module: let go of it only after the object.
      HMODULE module = m_module;
      // The handle was copied to a local because m_module no longer exists once the object is
      // deleted.
      delete this;
      FreeLibrary(module);
    }
    return n;
  }
  UINT GetTypeInfoCount() override { return 1; }
  HRESULT GetTypeInfo(UINT index, ITypeInfo** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index != 0) return TYPE_E_ELEMENTNOTFOUND;
    *out = &m_info;
    // The reference goes on the library, as m_info has no count of its own; while a caller holds
    // the type info, the library, its table and the module stay.
    AddRef();
    return S_OK;
  }
  HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A table without an iid matches no guid, so its properties are reached through GetTypeInfo(0)
    // alone.
    if (!m_table->iid || guid != *m_table->iid) return TYPE_E_ELEMENTNOTFOUND;
    return GetTypeInfo(0, out);
  }
  const TypeLibTable* Table() const { return m_table; }

private:
  ~CTableTypeLib() = default;
  // Starts at 1: the reference LoadRegTypeLib gives its caller.
  std::atomic<ULONG> m_refs{1};
  HMODULE m_module;
  const TypeLibTable* m_table;
  CTableTypeInfo m_info;
};

// Defined out here because the class above sees CTableTypeLib only as a forward declaration.
const TypeLibTable* CTableTypeInfo::Table() const { return m_lib->Table(); }

HRESULT CTableTypeInfo::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_ITypeInfo) return E_NOINTERFACE;
  *out = static_cast<ITypeInfo*>(this);
  AddRef();
  return S_OK;
}
ULONG CTableTypeInfo::AddRef() { return m_lib->AddRef(); }
// May delete the library and this object with it, so nothing of this object is touched after the
// call.
ULONG CTableTypeInfo::Release() { return m_lib->Release(); }

// Compares names[0] with one table row at a time. When the member is found but more names follow,
// ids[0] is still filled in although the result is DISP_E_UNKNOWNNAME.
HRESULT CTableTypeInfo::GetIDsOfNames(OLECHAR** names, UINT count, MEMBERID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  for (UINT i = 1; i < count; i++) ids[i] = DISPID_UNKNOWN;   // no named arguments
  const TypeLibTable* t = Table();
  for (UINT k = 0; k < t->count; k++) {
    const DISPNAME one = {t->properties[k].name, t->properties[k].dispid};
    if (DispIdOfName(&one, 1, names[0], &ids[0]) == S_OK) return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  }
  ids[0] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

// The slot's function, called with the interface pointer first.
template <class Fn>
Fn Slot(void* instance, int slot) {
  void* const* vtable = *static_cast<void* const* const*>(instance);
  return reinterpret_cast<Fn>(vtable[slot]);
}

// A property's value as its slots take it: one member per kind described.
struct SlotValue {
  double d = 0;
  float f = 0;
  LONG n = 0;
  SHORT s = 0;
};

// Expects v already converted to p.type and p.putSlot not negative; Invoke sees to both. The
// default branch serves VT_I2, the one kind left after Invoke's filter.
HRESULT CallPut(void* instance, const TypeLibProperty& p, const VARIANT& v) {
  switch (p.type) {
    case VT_R8: return Slot<HRESULT (*)(void*, double)>(instance, p.putSlot)(instance, v.dblVal);
    case VT_R4: return Slot<HRESULT (*)(void*, float)>(instance, p.putSlot)(instance, v.fltVal);
    case VT_I4: return Slot<HRESULT (*)(void*, LONG)>(instance, p.putSlot)(instance, v.lVal);
    default: return Slot<HRESULT (*)(void*, SHORT)>(instance, p.putSlot)(instance, v.iVal);
  }
}

// Gives the slot a local of exactly its type to write to, and fills out only when the call
// succeeds. With out null the getter still runs and its result code is returned as it is, the
// value being dropped.
HRESULT CallGet(void* instance, const TypeLibProperty& p, VARIANT* out) {
  SlotValue x;
  HRESULT hr;
  switch (p.type) {
    case VT_R8: hr = Slot<HRESULT (*)(void*, double*)>(instance, p.getSlot)(instance, &x.d); break;
    case VT_R4: hr = Slot<HRESULT (*)(void*, float*)>(instance, p.getSlot)(instance, &x.f); break;
    case VT_I4: hr = Slot<HRESULT (*)(void*, LONG*)>(instance, p.getSlot)(instance, &x.n); break;
    default: hr = Slot<HRESULT (*)(void*, SHORT*)>(instance, p.getSlot)(instance, &x.s); break;
  }
  if (FAILED(hr) || !out) return hr;
  // Init and not Clear: whatever out held before is not released, so the caller passes a variant
  // that owns nothing.
  VariantInit(out);
  out->vt = p.type;
  switch (p.type) {
    case VT_R8: out->dblVal = x.d; break;
    case VT_R4: out->fltVal = x.f; break;
    case VT_I4: out->lVal = x.n; break;
    default: out->iVal = x.s; break;
  }
  return S_OK;
}

// Looks the row up by dispid, then calls through CallPut or CallGet, whose result codes go back to
// the caller. The put flag is tested first, so a call with both flags set is a put. A call with
// neither flag, such as a plain method call, ends in DISP_E_MEMBERNOTFOUND.
HRESULT CTableTypeInfo::Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO*, UINT* argErr) {
  if (!instance) return E_INVALIDARG;
  const TypeLibTable* t = Table();
  for (UINT k = 0; k < t->count; k++) {
    const TypeLibProperty& p = t->properties[k];
    if (p.dispid != id) continue;
    if (p.type != VT_R8 && p.type != VT_R4 && p.type != VT_I4 && p.type != VT_I2)
      return DISP_E_MEMBERNOTFOUND;   // the kinds described
    if (flags & DISPATCH_PROPERTYPUT) {
      if (p.putSlot < 0) return DISP_E_MEMBERNOTFOUND;   // read-only
      if (!params || params->cArgs != 1 || !params->rgvarg) return DISP_E_BADPARAMCOUNT;
      VARIANT v;
      VariantInit(&v);
      // A value the property's type cannot hold (out of a short's range,
      // not a number) is refused here, before the slot sees it.
      const HRESULT hr = VariantChangeType(&v, &params->rgvarg[0], 0, p.type);
      if (FAILED(hr)) {
        // The index of the bad argument in rgvarg; a put has one, so it is 0. For example, 40000
        // for a VT_I2 property stops here with DISP_E_OVERFLOW.
        if (argErr) *argErr = 0;
        return hr;
      }
      // v holds a plain number of one of the four kinds, so it needs no VariantClear afterwards.
      return CallPut(instance, p, v);
    }
    if (flags & DISPATCH_PROPERTYGET) {
      if (p.getSlot < 0) return DISP_E_MEMBERNOTFOUND;   // write-only
      // A get may come without any params at all; only arguments actually passed are refused.
      if (params && params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
      return CallGet(instance, p, result);
    }
    return DISP_E_MEMBERNOTFOUND;
  }
  return DISP_E_MEMBERNOTFOUND;
}

// Picks the table's own name and help for MEMBERID_NIL, else those of the row with that dispid.
// The strings are new BSTRs that the caller frees; a missing help text becomes an empty one.
HRESULT CTableTypeInfo::GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) {
  const TypeLibTable* t = Table();
  const char* n = nullptr;
  const char* h = nullptr;
  if (id == MEMBERID_NIL) {
    n = t->name;
    h = t->help;
  } else {
    for (UINT k = 0; k < t->count && !n; k++)
      if (t->properties[k].dispid == id) {
        n = t->properties[k].name;
        h = t->properties[k].help;
      }
    if (!n) return TYPE_E_ELEMENTNOTFOUND;
  }
  if (name) *name = AnsiToBstr(n ? n : "");
  if (doc) *doc = AnsiToBstr(h ? h : "");
  if (helpContext) *helpContext = 0;
  if (helpFile) *helpFile = nullptr;
  return S_OK;
}

// The index is 0 because the library holds this one description. The caller gets a counted
// reference to the library and must release it.
HRESULT CTableTypeInfo::GetContainingTypeLib(ITypeLib** lib, UINT* index) {
  if (!lib) return E_POINTER;
  *lib = m_lib;
  m_lib->AddRef();
  if (index) *index = 0;
  return S_OK;
}

// Returns the file path stored for that version, or an empty string when the key is missing or its
// value is not plain text.
std::string RegisteredFile(REFGUID libid, WORD major, WORD minor) {
  char v[32];
  // Version numbers are written in hexadecimal: 1.10 is looked up as "1.a", so registration must
  // write it the same way.
  snprintf(v, sizeof v, "%x.%x", major, minor);
  const std::string key = "TypeLib\\" + GuidToString(libid) + "\\" + v + "\\0\\linux";
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return {};
  char path[1024] = {0};
  // One byte less than the zeroed buffer, so the text stays terminated even if the stored value
  // has no nul.
  DWORD cb = sizeof path - 1, type = 0;
  const LONG rc = RegQueryValueEx(h, nullptr, nullptr, &type, (LPBYTE)path, &cb);
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return {};
  // cb may count the stored nul, so the length is taken up to the first nul within cb bytes.
  return std::string(path, strnlen(path, cb));
}

}  // namespace

HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID, ITypeLib** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const std::string path = RegisteredFile(libid, major, minor);
  // A path without a folder is refused, since the file name is cut out after the last slash.
  const size_t slash = path.rfind('/');
  if (path.empty() || slash == std::string::npos) return TYPE_E_LIBNOTREGISTERED;
  // Only a library of the library folder loads; the key must name that file.
  HMODULE module = LoadLibrary(path.substr(slash + 1).c_str());
  if (!module) return TYPE_E_LIBNOTREGISTERED;
  char own[1024] = {0};
  GetModuleFileName(module, own, sizeof own - 1);
  auto table = reinterpret_cast<const TypeLibTable*>(GetProcAddress(module, kTypeLibTableExport));
  // The path the loader reports must equal the registered one, so a file of the same name in
  // another folder does not count. The null test of table stands before the reads through it, and
  // each refusal gives the load back.
  if (path != own || !table || table->libid != libid || table->major != major || table->minor != minor) {
    FreeLibrary(module);
    return TYPE_E_LIBNOTREGISTERED;
  }
  *out = new CTableTypeLib(module, table);
  // The object now owns the load of module, so it is not freed here.
  return S_OK;
}

// Adds only the null check of info; the lookup and its result codes are the type info's.
HRESULT DispGetIDsOfNames(ITypeInfo* info, OLECHAR** names, UINT count, DISPID* ids) {
  if (!info) return E_INVALIDARG;
  return info->GetIDsOfNames(names, count, ids);
}

// instance must point to the very interface that info describes, because slots are counted in that
// interface's function table.
HRESULT DispInvoke(void* instance, ITypeInfo* info, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) {
  if (!info) return E_INVALIDARG;
  return info->Invoke(instance, id, flags, params, result, excep, argErr);
}
