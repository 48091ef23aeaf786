// The class factory of Sonadrive's driver object, and the library's
// entry points (DllGetClassObject, DllCanUnloadNow, self-registration).
#pragma once

#include "CBaseClassFactory.h"

class CWaveDriverFactory : public CBaseClassFactory {
protected:
  HRESULT CreateObject(IUnknown** out) override;
  void DestroyObject(IUnknown* obj) override;
};
