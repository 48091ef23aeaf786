/*
 * Writes and removes what the system needs to find the plug-in classes. For each row, registration
 * writes the class key; a filter row is then also entered with the filter mapper, has its
 * wrapper's own setup run, and gets a menu key if it has menu data. Removal goes through the same
 * rows and treats entries already gone as success. Both stop at the first failure they check and
 * leave the work done so far in place. The two setup functions near the middle write the same pins
 * through the older mapper.
 */
#include "PlugInRegistration.h"

#include <string>

#include "PlugInTypeLibrary.h"
#include "com/OleAuto.h"
#include "dshow/DShow.h"
#include "win32/Win32Registry.h"

namespace {

constexpr size_t kMaxName = 127;   // bytes of a class name, as the platform keeps them

const REGPINTYPES kAudio = {&MEDIATYPE_Audio, &GUID_NULL};
const REGFILTERPINS kPins[2] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &GUID_NULL, nullptr, 1, &kAudio},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &GUID_NULL, nullptr, 1, &kAudio},
};

// UTF-16 to the system's ANSI text; false when it cannot be converted.
bool Narrow(const WCHAR* s, std::string* out) {
  if (!s) return false;
  size_t n = 0;
  while (s[n]) n++;
  BSTR b = SysAllocStringLen(s, (UINT)n);
  // A null result is a failure only for text that has characters; for an empty string it is let
  // through.
  if (!b && n) return false;
  *out = BstrToAnsi(b);
  SysFreeString(b);
  return true;
}

// Every text value keeps its terminating zero: a reader that takes the
// stored bytes as they are gets a proper string.
LONG SetText(HKEY key, const char* name, const std::string& text) {
  // The size counts the terminating zero: "Both" is stored as 5 bytes.
  return RegSetValueEx(key, name, 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
}

// Turns a registry code into an HRESULT that keeps it: access denied, 5, becomes 0x80070005.
HRESULT FromReg(LONG rc) { return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32((DWORD)rc); }

HRESULT WriteClassKey(const PlugInClassRow& r, const std::string& path) {
  std::string name;
  if (!r.clsid || !Narrow(r.name, &name)) return E_FAIL;
  // A longer name is cut, not refused: of 130 bytes the first 127 are kept.
  if (name.size() > kMaxName) name.resize(kMaxName);
  const std::string key = "CLSID\\" + GuidToString(*r.clsid);
  HKEY h = nullptr, inproc = nullptr;
  LONG rc = RegCreateKey(HKEY_CLASSES_ROOT, key.c_str(), &h);
  if (rc != ERROR_SUCCESS) return FromReg(rc);
  rc = SetText(h, nullptr, name);
  // Each step runs only while the ones before it succeeded, so rc keeps the first error. The
  // closes below run either way, and inproc is still null if its key was not made.
  if (rc == ERROR_SUCCESS) rc = RegCreateKey(h, "InprocServer32", &inproc);
  if (rc == ERROR_SUCCESS) rc = SetText(inproc, nullptr, path);
  if (rc == ERROR_SUCCESS) rc = SetText(inproc, "ThreadingModel", "Both");
  if (inproc) RegCloseKey(inproc);
  RegCloseKey(h);
  return FromReg(rc);
}

// Needs a class id and menu data, which are not checked here: PlugInRegister calls it only after
// WriteClassKey has refused a null id, and only for rows with a menu.
HRESULT WritePlugInKey(const PlugInClassRow& r) {
  const std::string key = "TarvelinPlugIns\\" + GuidToString(*r.clsid);
  HKEY h = nullptr;
  LONG rc = RegCreateKey(HKEY_CLASSES_ROOT, key.c_str(), &h);
  if (rc != ERROR_SUCCESS) return FromReg(rc);
  // A null text leaves its value unwritten and is no error; the topic number below has no such
  // case.
  if (const char* text = r.menu->GetMenuText()) rc = SetText(h, "Description", text);
  if (rc == ERROR_SUCCESS)
    if (const char* help = r.menu->GetHelpFilePath()) rc = SetText(h, "HelpFilePath", help);
  if (rc == ERROR_SUCCESS) {
    const DWORD topic = r.menu->GetHelpFileTopic();
    rc = RegSetValueEx(h, "HelpFileTopic", 0, REG_DWORD, (const BYTE*)&topic, sizeof topic);
  }
  RegCloseKey(h);
  return FromReg(rc);
}

// Deletes a key with the subkeys named (one level); a key that is not there
// is no failure.
HRESULT DeleteKey(const std::string& key, const char* sub) {
  if (sub) {
    // The subkey goes first, because RegDeleteKey does not remove a key that still has subkeys.
    LONG rc = RegDeleteKey(HKEY_CLASSES_ROOT, (key + "\\" + sub).c_str());
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return FromReg(rc);
  }
  LONG rc = RegDeleteKey(HKEY_CLASSES_ROOT, key.c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? S_OK : FromReg(rc);
}

// The wrapper's own setup data, through IAMovieSetup of a wrapper made by
// the row's creation routine (failures ignored: the library's registration
// stands without it).
void CallSetup(const PlugInClassRow& r, bool reg) {
  HRESULT hr = S_OK;
  IUnknown* obj = r.create ? r.create(nullptr, &hr) : nullptr;
  if (!obj) return;
  // The wrapper comes with a count of 0. This reference carries it through the query, and the last
  // Release destroys it.
  obj->AddRef();
  IAMovieSetup* setup = nullptr;
  if (SUCCEEDED(obj->QueryInterface(IID_IAMovieSetup, (void**)&setup)) && setup) {
    if (reg)
      setup->Register();
    else
      setup->Unregister();
    setup->Release();
  }
  obj->Release();
}

}  // namespace

HRESULT RegisterPlugInFilter(REFCLSID clsid, const WCHAR* name, DWORD merit) {
  IFilterMapper2* mapper = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                (void**)&mapper);
  if (FAILED(hr)) return hr;
  // Version 1 of the record, whose pin list is the REGFILTERPINS form: two pins, taken from kPins.
  const REGFILTER2 rf2 = {1, merit, 2, kPins};
  hr = mapper->RegisterFilter(clsid, name, nullptr, &CLSID_LegacyAmFilterCategory, nullptr, &rf2);
  mapper->Release();
  return hr;
}

HRESULT UnregisterPlugInFilter(REFCLSID clsid) {
  IFilterMapper2* mapper = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                (void**)&mapper);
  if (FAILED(hr)) return hr;
  hr = mapper->UnregisterFilter(&CLSID_LegacyAmFilterCategory, nullptr, clsid);
  mapper->Release();
  // An absent filter is unregistered already.
  return hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ? S_OK : hr;
}

HRESULT RegisterPlugInSetup(REFCLSID clsid, const WCHAR* name) {
  IFilterMapper* mapper = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper,
                                (void**)&mapper);
  if (FAILED(hr)) return hr;
  // The order matters: a pin is entered under a filter the mapper already knows, and a type under
  // a pin already named. After a failure the loop still runs through, but its calls are skipped
  // and the first error is returned.
  hr = mapper->RegisterFilter(clsid, name, kPlugInSetupMerit);
  for (const REGFILTERPINS& p : kPins) {
    if (SUCCEEDED(hr))
      hr = mapper->RegisterPin(clsid, p.strName, p.bRendered, p.bOutput, p.bZero, p.bMany, GUID_NULL, nullptr);
    if (SUCCEEDED(hr)) hr = mapper->RegisterPinType(clsid, p.strName, MEDIATYPE_Audio, GUID_NULL);
  }
  mapper->Release();
  return hr;
}

HRESULT UnregisterPlugInSetup(REFCLSID clsid) {
  IFilterMapper* mapper = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper,
                                (void**)&mapper);
  if (FAILED(hr)) return hr;
  hr = mapper->UnregisterFilter(clsid);
  mapper->Release();
  return hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ? S_OK : hr;
}

HRESULT PlugInRegister(HINSTANCE library, const std::vector<PlugInClassRow>& rows) {
  char path[260];
  const DWORD n = GetModuleFileName(library, path, sizeof path);
  // A result equal to the buffer size means the path was cut off, so the longest path accepted is
  // 259 characters. A shortened path would register a library that cannot be loaded.
  if (n == 0 || n >= sizeof path) return E_FAIL;
  HRESULT hr = S_OK;
  // The library's type library, when it has one; a library without one is
  // registered all the same.
  if (auto lib = reinterpret_cast<const PlugInTypeLibrary*>(GetProcAddress(library, "PlugInTypeLibrary"))) {
    hr = RegisterPlugInTypeLib(lib, path);
    if (FAILED(hr)) return hr;
  }
  for (const PlugInClassRow& r : rows) {
    hr = WriteClassKey(r, path);
    if (FAILED(hr)) return hr;
    // A page needs only its class key; the mapper, setup and menu steps are for filters.
    if (!r.filter) continue;
    hr = RegisterPlugInFilter(*r.clsid, r.name, kPlugInMerit);
    if (FAILED(hr)) return hr;
    CallSetup(r, true);
    if (r.menu) {
      hr = WritePlugInKey(r);
      if (FAILED(hr)) return hr;
    }
  }
  return hr;
}

HRESULT PlugInUnregister(HINSTANCE library, const std::vector<PlugInClassRow>& rows) {
  HRESULT hr = S_OK;
  // The library may be null, in which case its type library is left alone. The result of removing
  // the type library is not checked, so it cannot hold up the classes.
  if (library)
    if (auto lib = reinterpret_cast<const PlugInTypeLibrary*>(GetProcAddress(library, "PlugInTypeLibrary")))
      UnregisterPlugInTypeLib(lib);
  for (const PlugInClassRow& r : rows) {
    // Without a class id there is no key to look for, so the row is passed over; registration
    // fails on such a row instead.
    if (!r.clsid) continue;
    const std::string id = GuidToString(*r.clsid);
    if (r.filter) {
      hr = UnregisterPlugInFilter(*r.clsid);
      if (FAILED(hr)) return hr;
      // Done while the class key still exists; that key is the last thing removed for a row.
      CallSetup(r, false);
      hr = DeleteKey("TarvelinPlugIns\\" + id, nullptr);
      if (FAILED(hr)) return hr;
    }
    hr = DeleteKey("CLSID\\" + id, "InprocServer32");
    if (FAILED(hr)) return hr;
  }
  return hr;
}
