// What the tests of a framework library share: its registration for the
// test's life, and the text values it leaves under HKEY_CLASSES_ROOT.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CActiveMovieManager.h"
#include "PlugInModule.h"
#include "WaveFormats.h"
#include "com/ObjBase.h"
#include "com/OleAuto.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"

namespace effecttest {

// A text value under HKEY_CLASSES_ROOT (value null: the default), "<none>"
// when there is none.
inline std::string ClassesText(const std::string& key, const char* value) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<none>";
  char buf[256] = {0};
  DWORD cb = sizeof buf - 1, type = 0;
  const LONG rc = RegQueryValueEx(h, value, nullptr, &type, (LPBYTE)buf, &cb);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS && type == REG_SZ ? std::string(buf, strnlen(buf, cb)) : "<none>";
}

// The library libName.so of the build registered while the test runs.
class RegisteredLibrary : public ::testing::Test {
 protected:
  explicit RegisteredLibrary(const char* name) : m_path(GetLibraryFolder() + "/lib" + name + ".so") {}
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_TRUE(RegisterAX(m_path.c_str()));
  }
  void TearDown() override {
    CoRegisterServerLibrary(m_path.c_str(), TRUE);
    CoUninitialize();
  }
  std::string m_path;
};

// A property put by name through the object's late binding, as a script
// puts it: the value goes as a double, the type library converts it.
inline HRESULT PutByName(IDispatch* d, const char16_t* name, double value) {
  OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
  if (hr != S_OK) return hr;
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_R8;
  arg.dblVal = value;
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS put = {&arg, &putId, 1, 1};
  return d->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr);
}

// A property got by name; the value in out, of the property's own type.
inline HRESULT GetByName(IDispatch* d, const char16_t* name, VARIANT* out) {
  OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
  DISPID id = DISPID_UNKNOWN;
  VariantInit(out);
  const HRESULT hr = d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
  if (hr != S_OK) return hr;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  return d->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, out, nullptr, nullptr);
}

// A got value as a double, whatever its type (NaN for a type not known).
inline double VariantNumber(const VARIANT& v) {
  switch (v.vt) {
    case VT_R8: return v.dblVal;
    case VT_R4: return v.fltVal;
    case VT_I4: return v.lVal;
    case VT_I2: return v.iVal;
    default: return std::nan("");
  }
}

// 16-bit stereo at 44.1 kHz processed a block at a time while another
// thread calls ui(i) for i = 0, 1, ... until the blocks are done; false when
// the stream cannot start or a block fails.
inline bool WhileProcessing(IInPlaceFilter* fx, const std::function<void(int)>& ui, int blocks = 300) {
  const WAVEFORMATEX wf = WaveFormat(44100, false, 2);
  if (!fx->SetFormat(&wf) || !fx->StartStreaming()) return false;
  std::atomic<bool> stop{false};
  std::thread page([&] {
    for (int i = 0; !stop; i++) ui(i);
  });
  std::vector<short> buf(2 * 1024);
  for (size_t i = 0; i < buf.size(); i++) buf[i] = (short)((i * 7919) % 16000 - 8000);
  bool ok = true;
  for (int i = 0; i < blocks && ok; i++) ok = fx->Process(buf.data(), 1024);
  stop = true;
  page.join();
  return ok;
}

}  // namespace effecttest
