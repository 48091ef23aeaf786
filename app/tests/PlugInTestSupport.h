// The plug-in host's tests: a server library of the library folder
// registers its classes as an installed effect library does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CTabCtrl.h"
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

// The texts of a tab control's tabs, in order.
inline std::vector<std::string> TabTexts(CTabCtrl& tabs) {
  std::vector<std::string> out;
  for (int i = 0; i < tabs.GetItemCount(); i++) {
    char buf[260];
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    tabs.GetItem(i, &item);
    out.emplace_back(buf);
  }
  return out;
}

}  // namespace plugintest
