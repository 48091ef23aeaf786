#include "CFilterMapper.h"

#include <new>
#include <string>

#include "win32/Win32Registry.h"

namespace {

// UTF-16 to the system's ANSI text (as the registry keeps names).
std::string Narrow(LPCWSTR s) {
  if (!s) return std::string();
  size_t n = 0;
  while (s[n]) n++;
  BSTR b = SysAllocStringLen(s, (UINT)n);
  std::string r = BstrToAnsi(b);
  SysFreeString(b);
  return r;
}

std::string InstanceKey(const CLSID* category, LPCOLESTR instance, REFCLSID filter) {
  std::string key = "CLSID\\" + GuidToString(category ? *category : CLSID_LegacyAmFilterCategory) + "\\Instance\\";
  return key + (instance ? Narrow(instance) : GuidToString(filter));
}

}  // namespace

CFilterMapper::CFilterMapper(const char* name, IUnknown* outer, HRESULT*) : CUnknown(name, outer) {}

HRESULT CFilterMapper::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  auto* m = new (std::nothrow) CFilterMapper("Filter mapper", outer, nullptr);
  if (!m) return E_OUTOFMEMORY;
  m->NonDelegatingAddRef();
  HRESULT hr = m->NonDelegatingQueryInterface(iid, out);
  m->NonDelegatingRelease();
  return hr;
}

HRESULT CFilterMapper::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IFilterMapper2) return GetInterface(static_cast<IFilterMapper2*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

HRESULT CFilterMapper::CreateCategory(REFCLSID category, DWORD merit, LPCWSTR description) {
  std::string key = "CLSID\\" + GuidToString(CLSID_ActiveMovieCategories) + "\\Instance\\" + GuidToString(category);
  HKEY h = nullptr;
  if (RegCreateKey(HKEY_CLASSES_ROOT, key.c_str(), &h) != ERROR_SUCCESS) return E_FAIL;
  std::string name = Narrow(description), clsid = GuidToString(category);
  LONG rc = RegSetValueEx(h, "FriendlyName", 0, REG_SZ, (const BYTE*)name.c_str(), (DWORD)name.size() + 1);
  if (rc == ERROR_SUCCESS)
    rc = RegSetValueEx(h, "CLSID", 0, REG_SZ, (const BYTE*)clsid.c_str(), (DWORD)clsid.size() + 1);
  if (rc == ERROR_SUCCESS) rc = RegSetValueEx(h, "Merit", 0, REG_DWORD, (const BYTE*)&merit, sizeof merit);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT CFilterMapper::RegisterFilter(REFCLSID filter, LPCWSTR name, IMoniker** moniker, const CLSID* category,
                                      LPCOLESTR instance, const REGFILTER2* rf2) {
  if (!name) return E_POINTER;
  if (moniker) *moniker = nullptr;
  HKEY h = nullptr;
  if (RegCreateKey(HKEY_CLASSES_ROOT, InstanceKey(category, instance, filter).c_str(), &h) != ERROR_SUCCESS)
    return E_FAIL;
  std::string text = Narrow(name), clsid = GuidToString(filter);
  DWORD merit = rf2 ? rf2->dwMerit : MERIT_NORMAL;
  LONG rc = RegSetValueEx(h, "FriendlyName", 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
  if (rc == ERROR_SUCCESS)
    rc = RegSetValueEx(h, "CLSID", 0, REG_SZ, (const BYTE*)clsid.c_str(), (DWORD)clsid.size() + 1);
  if (rc == ERROR_SUCCESS) rc = RegSetValueEx(h, "Merit", 0, REG_DWORD, (const BYTE*)&merit, sizeof merit);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT CFilterMapper::UnregisterFilter(const CLSID* category, LPCOLESTR instance, REFCLSID filter) {
  LONG rc = RegDeleteKey(HKEY_CLASSES_ROOT, InstanceKey(category, instance, filter).c_str());
  return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc);
}
