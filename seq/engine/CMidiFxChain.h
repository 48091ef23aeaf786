// The MIDI plug-ins of one track, in processing order: the output of one is
// the input of the next. Every element holds one reference to its plug-in;
// the chain holds one to its context, which every plug-in it connects is
// given. The song counts the plug-ins of all its chains (CSeq::m_nMidiFxCount):
// Insert adds one, Remove takes one away.
//
// Only classes in the registered list of MIDI plug-ins are created, whatever
// a caller (or a song file) names. Edits take the play and host-value locks
// for the change of the array only, so that the pump and live input never
// see it half made; plug-ins run without a lock of the chain's own.
#pragma once

#include "CWArray.h"
#include "IFxChain.h"

class CSeq;
class CMidiFxContext;

class CMidiFxChain : public IFxChain {
 public:
  explicit CMidiFxChain(CSeq* pSeq);
  // Removes every plug-in (each is disconnected), then lets go of the context.
  virtual ~CMidiFxChain();
  CMidiFxChain(const CMidiFxChain&) = delete;
  CMidiFxChain& operator=(const CMidiFxChain&) = delete;

  int GetCount() override { return m_Filters.GetSize(); }
  BOOL Insert(int nIndex, REFCLSID clsid) override;
  BOOL Remove(int nIndex) override;
  BOOL GetInfo(int nIndex, FxInfo* pInfo) override;
  BOOL GetAt(int nIndex, IUnknown** ppUnk) override;
  BOOL Move(int nIndex, IFxChain* pTarget, int nTargetIndex) override;
  int RemoveAll() override;
  int GetOption() override { return 0; }
  void SetOption(LONG) override {}
  void Update() override {}
  void SetOwner(void*) override {}
  void* GetOwner() override { return nullptr; }
  BOOL InsertExisting(int nIndex, IMfxEventFilter* pFilter) override;

  // The plug-in at the index with one reference for the caller.
  BOOL GetFilter(int nIndex, IMfxEventFilter** ppFilter);
  // The element as stored, no reference added (the running paths).
  IMfxEventFilter* FilterAt(int nIndex) const { return m_Filters.GetAt(nIndex); }
  CMidiFxContext* GetContext() const { return m_pContext; }

 private:
  CSeq* m_pSeq;
  CMidiFxContext* m_pContext;
  CWArray<IMfxEventFilter*> m_Filters;
};
