// The class factory of Sonadrive's driver object, and the library's entry
// points (DllGetClassObject, DllCanUnloadNow, self-registration).
#pragma once

#include <string>

#include "CBaseClassFactory.h"

// The driver object's class: {6B19A6E0-292F-11D1-9A6F-00A0C90DA1EF}.
extern const CLSID CLSID_WaveDXDriver;

class CClassFactory : public CBaseClassFactory {
protected:
  HRESULT CreateObject(IUnknown** out) override;
  void DestroyObject(IUnknown* obj) override;
};

// The library's module handle (resources, its own path).
HINSTANCE DXGetModule();
// Keeps the library loaded while the effect objects it made live.
void DXPinWhileObjectsLive();
// A string of the library's resources ("" when it has none of that id).
std::string DXLoadString(UINT id);
