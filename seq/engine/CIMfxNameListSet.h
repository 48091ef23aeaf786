// One of the engine's sets of name lists (patch, note or controller names)
// as a plug-in sees it. Points at the set without keeping it alive. One
// reference at creation, for the caller.
#pragma once

#include "CNameList.h"
#include "MfxInterfaces.h"

class CIMfxNameListSet : public IMfxNameListSet {
 public:
  explicit CIMfxNameListSet(CNameListSet* pSet) : m_pSet(pSet) {}
  CIMfxNameListSet(const CIMfxNameListSet&) = delete;
  CIMfxNameListSet& operator=(const CIMfxNameListSet&) = delete;

  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(GetCount)(int* pnCount) override;
  // A new wrapper of the list at the index, one reference for the caller.
  STDMETHOD(GetAt)(int nIndex, IMfxNameList** ppList) override;

 private:
  virtual ~CIMfxNameListSet() = default;

  volatile LONG m_nRef = 1;
  CNameListSet* m_pSet;
};
