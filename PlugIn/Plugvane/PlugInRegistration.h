// The registry and filter-mapper side of the plug-in classes.
#pragma once

#include <vector>

#include "ITarvelinPlugIn.h"
#include "com/ObjBase.h"

struct PlugInClassRow {
  const WCHAR* name;
  const CLSID* clsid;
  IPlugInMenuUI* menu;   // null for a page
  bool filter;
  IUnknown* (*create)(IUnknown* outer, HRESULT* hr);
};

constexpr DWORD kPlugInMerit = 0x600000;        // the library's registration
constexpr DWORD kPlugInSetupMerit = 0x200000;   // the wrapper's own setup data

// Registers a plug-in filter with the mapper: two pins "Input" and "Output",
// any audio, at the merit given.
HRESULT RegisterPlugInFilter(REFCLSID clsid, const WCHAR* name, DWORD merit);
HRESULT UnregisterPlugInFilter(REFCLSID clsid);
// A wrapper's own setup data, through the older mapper: the same two pins at
// merit 0x200000.
HRESULT RegisterPlugInSetup(REFCLSID clsid, const WCHAR* name);
HRESULT UnregisterPlugInSetup(REFCLSID clsid);

HRESULT PlugInRegister(HINSTANCE library, const std::vector<PlugInClassRow>& rows);
HRESULT PlugInUnregister(HINSTANCE library, const std::vector<PlugInClassRow>& rows);
