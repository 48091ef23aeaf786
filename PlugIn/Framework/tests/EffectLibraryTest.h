// What the tests of a framework library share: its registration for the
// test's life, and the text values it leaves under HKEY_CLASSES_ROOT.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CActiveMovieManager.h"
#include "PlugInModule.h"
#include "com/ObjBase.h"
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

}  // namespace effecttest
