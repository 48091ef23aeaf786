#include "CSystemDeviceEnum.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "CEnumInterfaces.h"
#include "win32/Win32Registry.h"

namespace {

struct Device {
  CLSID category;
  CLSID clsid;
  std::string name;
  LPFNCREATEFILTER create;   // null: created by class id (or by createWith)
  LPFNCREATEFILTERWITH createWith = nullptr;
  void* context = nullptr;
};

std::mutex g_lock;
std::vector<Device>& BuiltIns() {
  static auto* list = new std::vector<Device>;   // outlives static destructors
  return *list;
}

bool SameName(LPCOLESTR a, const char16_t* b) {
  if (!a) return false;
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

class CDeviceBag final : public CSimpleUnknown<IPropertyBag, &IID_IPropertyBag> {
 public:
  explicit CDeviceBag(const Device& d) : m_device(d) {}
  HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
    if (!name || !value) return E_POINTER;
    std::string text;
    if (SameName(name, u"FriendlyName")) {
      text = m_device.name;
    } else if (SameName(name, u"CLSID")) {
      text = GuidToString(m_device.clsid);
    } else {
      return E_INVALIDARG;
    }
    VariantClear(value);
    value->vt = VT_BSTR;
    value->bstrVal = AnsiToBstr(text.c_str());
    return value->bstrVal ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

 private:
  Device m_device;
};

class CDeviceMoniker final : public CSimpleUnknown<IMoniker, &IID_IMoniker> {
 public:
  explicit CDeviceMoniker(Device d) : m_device(std::move(d)) {}
  HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (m_device.create) return m_device.create(iid, out);
    if (m_device.createWith) return m_device.createWith(m_device.context, iid, out);
    return CoCreateInstance(m_device.clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out);
  }
  HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IPropertyBag) return E_NOINTERFACE;
    return HandOut(new (std::nothrow) CDeviceBag(m_device), reinterpret_cast<IPropertyBag**>(out));
  }
  HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override {
    if (!name) return E_POINTER;
    std::string text = "@device:sw:" + GuidToString(m_device.category) + "\\" + GuidToString(m_device.clsid);
    auto* s = static_cast<OLECHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (!s) return E_OUTOFMEMORY;
    for (size_t i = 0; i < text.size(); i++) s[i] = (OLECHAR)(unsigned char)text[i];
    s[text.size()] = 0;
    *name = s;
    return S_OK;
  }

 private:
  Device m_device;
};

// The registered instances of a category in the class root.
void ReadRegistered(REFCLSID category, std::vector<Device>& list) {
  std::string key = "CLSID\\" + GuidToString(category) + "\\Instance";
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return;
  char sub[256];
  for (DWORD i = 0; RegEnumKey(h, i, sub, sizeof sub) == ERROR_SUCCESS; i++) {
    HKEY inst = nullptr;
    if (RegOpenKeyEx(h, sub, 0, KEY_QUERY_VALUE, &inst) != ERROR_SUCCESS) continue;
    char name[512] = {0}, clsid[64] = {0};
    DWORD cb = sizeof name - 1, type = 0;
    if (RegQueryValueEx(inst, "FriendlyName", nullptr, &type, (LPBYTE)name, &cb) != ERROR_SUCCESS || type != REG_SZ)
      name[0] = 0;
    cb = sizeof clsid - 1;
    Device d{category, GUID_NULL, name, nullptr};
    if (RegQueryValueEx(inst, "CLSID", nullptr, &type, (LPBYTE)clsid, &cb) == ERROR_SUCCESS && type == REG_SZ &&
        GuidFromString(clsid, &d.clsid))
      list.push_back(d);
    RegCloseKey(inst);
  }
  RegCloseKey(h);
}

// Lists the device, or replaces the one of its category and class.
HRESULT Register(Device device) {
  std::lock_guard<std::mutex> lock(g_lock);
  for (Device& d : BuiltIns())
    if (d.category == device.category && d.clsid == device.clsid) {
      d = std::move(device);
      return S_FALSE;
    }
  BuiltIns().push_back(std::move(device));
  return S_OK;
}

}  // namespace

HRESULT AMRegisterBuiltInFilter(REFCLSID category, REFCLSID clsid, const char* friendlyName, LPFNCREATEFILTER create) {
  if (!friendlyName) return E_POINTER;
  return Register({category, clsid, friendlyName, create});
}

HRESULT AMRegisterBuiltInFilter(REFCLSID category, REFCLSID clsid, const char* friendlyName,
                                LPFNCREATEFILTERWITH create, void* context) {
  if (!friendlyName) return E_POINTER;
  return Register({category, clsid, friendlyName, nullptr, create, context});
}

HRESULT AMUnregisterBuiltInFilter(REFCLSID category, REFCLSID clsid) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto& list = BuiltIns();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->category == category && it->clsid == clsid) {
      list.erase(it);
      return S_OK;
    }
  return S_FALSE;
}

CSystemDeviceEnum::CSystemDeviceEnum(const char* name, IUnknown* outer, HRESULT*) : CUnknown(name, outer) {}

HRESULT CSystemDeviceEnum::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  auto* e = new (std::nothrow) CSystemDeviceEnum("Device enumerator", outer, nullptr);
  if (!e) return E_OUTOFMEMORY;
  e->NonDelegatingAddRef();
  HRESULT hr = e->NonDelegatingQueryInterface(iid, out);
  e->NonDelegatingRelease();
  return hr;
}

HRESULT CSystemDeviceEnum::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_ICreateDevEnum) return GetInterface(static_cast<ICreateDevEnum*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

HRESULT CSystemDeviceEnum::CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::vector<Device> list;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    for (const Device& d : BuiltIns())
      if (d.category == category) list.push_back(d);
  }
  ReadRegistered(category, list);
  if (list.empty()) return S_FALSE;
  std::vector<IMoniker*> monikers;
  for (Device& d : list) {
    IMoniker* m = nullptr;
    if (FAILED(HandOut(new (std::nothrow) CDeviceMoniker(d), &m))) {
      for (IMoniker* made : monikers) made->Release();
      return E_OUTOFMEMORY;
    }
    monikers.push_back(m);
  }
  return HandOut(CEnumInterfaces<IEnumMoniker, IMoniker, &IID_IEnumMoniker>::Adopt(std::move(monikers)), out);
}
