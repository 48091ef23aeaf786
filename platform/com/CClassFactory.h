// The class factory a server library hands out for one of its classes. The
// factory is a static object of its library and is never deleted: its
// references, its locks and the library's live objects all count on one
// counter that the library owns, which DllCanUnloadNow reads (S_OK at 0).
//
//   volatile LONG g_nServerLocks = 0;      // the library's own counter
//   CClassFactory g_factory(CLSID_Mine, CMine::Create, &g_nServerLocks);
//   CClassFactory* const g_factories[] = {&g_factory};
//   STDAPI DllGetClassObject(REFCLSID c, REFIID i, void** o) {
//     return CClassFactory::GetClassObject(g_factories, 1, c, i, o);
//   }
//   STDAPI DllCanUnloadNow() { return CClassFactory::CanUnloadNow(&g_nServerLocks); }
//
// The library's objects add one to the counter when made and take it away
// when destroyed (InterlockedIncrement / InterlockedDecrement).
#pragma once

#include "ObjBase.h"

class CClassFactory : public IClassFactory {
public:
  // Makes a new object and answers its interface iid in *out (null and a
  // failure otherwise; an object that lacks iid is destroyed again). The
  // outer object is null unless the class supports aggregation: the factory
  // refuses an outer object with CLASS_E_NOAGGREGATION unless bAggregatable.
  typedef HRESULT (*PFNCREATE)(IUnknown* outer, REFIID iid, void** out);

  CClassFactory(REFCLSID clsid, PFNCREATE pfnCreate, volatile LONG* pServerLocks, BOOL bAggregatable = FALSE);
  virtual ~CClassFactory() = default;
  CClassFactory(const CClassFactory&) = delete;
  CClassFactory& operator=(const CClassFactory&) = delete;

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** out) override;
  STDMETHOD(LockServer)(BOOL lock) override;

  REFCLSID GetClassId() const { return m_clsid; }

  // DllGetClassObject over a table of the library's factories:
  // CLASS_E_CLASSNOTAVAILABLE for a class none of them makes.
  static HRESULT GetClassObject(CClassFactory* const* factories, int count, REFCLSID clsid, REFIID iid, void** out);
  static HRESULT CanUnloadNow(const volatile LONG* pServerLocks);

private:
  CLSID m_clsid;
  PFNCREATE m_pfnCreate;
  volatile LONG* m_pServerLocks;
  BOOL m_bAggregatable;
};
