// The class factory that driver libraries derive theirs from. The factory
// is a static object of its library: its count only says whether the
// library may unload (DllCanUnloadNow), it never deletes the factory.
#pragma once

#include "com/ObjBase.h"

class CBaseClassFactory : public IClassFactory {
public:
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  // CLASS_E_NOAGGREGATION for an outer object; else the derived factory's
  // object asked for iid (E_NOINTERFACE, the object destroyed, when it has
  // none).
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** out) override;
  STDMETHOD(LockServer)(BOOL lock) override;

  // S_OK when no reference and no lock is held, else S_FALSE.
  HRESULT DllCanUnloadNow() const { return m_cLock == 0 ? S_OK : S_FALSE; }

protected:
  // A new object with one reference on its IUnknown.
  virtual HRESULT CreateObject(IUnknown** out) = 0;
  // Destroys an object that was made but not handed out.
  virtual void DestroyObject(IUnknown* obj) = 0;

  LONG m_cLock = 0;
};
