// The filter mapper (classes CLSID_FilterMapper2 and CLSID_FilterMapper):
// registers filters in a category of the class root
// (CLSID\{category}\Instance\{instance}, with "FriendlyName", "CLSID",
// "Merit" and, for a registration with pins, "FilterData"), where the device
// enumerator finds them. The legacy filter category is the default. The
// older mapper's search reads the legacy category's registrations, pins
// included, and creates no filter.
#pragma once

#include "CUnknown.h"

class CFilterMapper : public CUnknown, public IFilterMapper2, public IFilterMapper {
 public:
  CFilterMapper(const char* name, IUnknown* outer, HRESULT* hr);
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out);
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  HRESULT CreateCategory(REFCLSID category, DWORD merit, LPCWSTR description) override;
  HRESULT UnregisterFilter(const CLSID* category, LPCOLESTR instance, REFCLSID filter) override;
  HRESULT RegisterFilter(REFCLSID filter, LPCWSTR name, IMoniker** moniker, const CLSID* category,
                         LPCOLESTR instance, const REGFILTER2* rf2) override;

  HRESULT EnumMatchingFilters(IEnumRegFilters** out, DWORD merit, BOOL inputNeeded, CLSID inMajor, CLSID inMinor,
                              BOOL render, BOOL outputNeeded, CLSID outMajor, CLSID outMinor) override;

  HRESULT RegisterFilter(CLSID filter, LPCWSTR name, DWORD merit) override;
  HRESULT RegisterPin(CLSID filter, LPCWSTR name, BOOL rendered, BOOL output, BOOL zero, BOOL many,
                      CLSID connectsToFilter, LPCWSTR connectsToPin) override;
  HRESULT RegisterPinType(CLSID filter, LPCWSTR pin, CLSID major, CLSID minor) override;
  HRESULT UnregisterFilter(CLSID filter) override;
};
