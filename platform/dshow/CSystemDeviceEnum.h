// The device enumerator (class CLSID_SystemDeviceEnum): the members of a
// category are the filters built into the process (AMRegisterBuiltInFilter)
// followed by those registered in the class root under
// CLSID\{category}\Instance\{instance} (values "FriendlyName" and "CLSID",
// as the filter mapper writes them). Each is a moniker that binds to the
// object and to a property bag of those two values.
#pragma once

#include "CUnknown.h"

class CSystemDeviceEnum : public CUnknown, public ICreateDevEnum {
 public:
  CSystemDeviceEnum(const char* name, IUnknown* outer, HRESULT* hr);
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out);
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;
  HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD flags) override;
};
