// One of the engine's name lists as a plug-in sees it. The wrapper points
// at the list without keeping it alive: it must not be used after the list
// is deleted. One reference at creation, for the caller.
#pragma once

#include "MfxInterfaces.h"

class CNameList;

class CIMfxNameList : public IMfxNameList {
 public:
  explicit CIMfxNameList(CNameList* pList) : m_pList(pList) {}
  CIMfxNameList(const CIMfxNameList&) = delete;
  CIMfxNameList& operator=(const CIMfxNameList&) = delete;

  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(GetTitle)(char* pszTitle, int nSize) override;
  STDMETHOD(GetCount)(int* pnCount) override;
  STDMETHOD(GetName)(int nNumber, char* pszName, int nSize) override;

  // Copies a text cut to nSize bytes with a NUL at byte nSize - 1 at the
  // latest; E_POINTER for no buffer or no room.
  static HRESULT CopyText(const char* pszText, char* pszOut, int nSize);

 private:
  virtual ~CIMfxNameList() = default;

  volatile LONG m_nRef = 1;
  CNameList* m_pList;
};
