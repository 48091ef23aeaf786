// The plug-in host's tests: a server library of the library folder
// registers its classes as an installed effect library does.
#pragma once

#include <gtest/gtest.h>

#include "com/ObjBase.h"
#include "win32/Win32Module.h"

namespace plugintest {

// FmFxTest: the audio test plug-ins and the pages of every test plug-in;
// FmMfxTest: the MIDI test plug-ins.
inline void RegisterServer(const char* pszLibrary) {
  HMODULE lib = LoadLibrary(pszLibrary);
  ASSERT_NE(nullptr, lib) << pszLibrary;
  auto reg = (HRESULT(*)())GetProcAddress(lib, "DllRegisterServer");
  ASSERT_NE(nullptr, reg) << pszLibrary;
  ASSERT_EQ(S_OK, reg()) << pszLibrary;
  FreeLibrary(lib);
}

}  // namespace plugintest
