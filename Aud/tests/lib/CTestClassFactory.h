// The class factory of a test server: its objects are new T, handed out
// through Face (the interface that stands for T's IUnknown where T derives
// from more than one).
#pragma once

#include "CBaseClassFactory.h"

template <class T, class Face = T>
class CTestClassFactory : public CBaseClassFactory {
protected:
  HRESULT CreateObject(IUnknown** out) override {
    *out = static_cast<Face*>(new T);
    return S_OK;
  }
  void DestroyObject(IUnknown* obj) override { obj->Release(); }
};
