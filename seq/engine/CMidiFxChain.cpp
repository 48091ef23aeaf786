#include "CMidiFxChain.h"

#include <cstring>
#include <new>

#include "CMidiFxContext.h"
#include "CMidiFxPlaceholder.h"
#include "SeqMidiPlugInManager.h"
#include "CSeq.h"
#include "SeqEngineLocks.h"
#include "com/ObjBase.h"

namespace {

// An edit of the array excludes the threads that run chains: the pump
// (under the play lock) and live input (under the host-value lock). Held
// only for the change itself: plug-ins are made, connected and released
// outside it.
class CChainEdit {
 public:
  CChainEdit() : m_play(SeqGetPlayLock()), m_host(SeqGetHostValueLock()) {}

 private:
  CCritSecLock m_play;
  CCritSecLock m_host;
};

}  // namespace

CMidiFxChain::CMidiFxChain(CSeq* pSeq)
    : m_pSeq(pSeq), m_pContext(new (std::nothrow) CMidiFxContext(pSeq)), m_Filters(16) {}

CMidiFxChain::~CMidiFxChain() {
  RemoveAll();
  if (m_pContext) m_pContext->Release();
}

BOOL CMidiFxChain::Insert(int nIndex, REFCLSID clsid) {
  if (nIndex < 0 || nIndex > GetCount() || !m_pContext) return FALSE;
  // A song file names the class: only registered MIDI plug-ins are made.
  if (!seq::CMidiPlugInManager::IsListed(clsid)) return FALSE;
  IMfxEventFilter* f = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IMfxEventFilter, (void**)&f)) || !f)
    return FALSE;
  // The reference added here is the plug-in's, released when it is done.
  m_pContext->AddRef();
  if (FAILED(f->Connect(static_cast<IMfxTempoMap*>(m_pContext)))) {
    f->Release();
    return FALSE;
  }
  IPersistStream* ps = nullptr;
  if (FAILED(f->QueryInterface(IID_IPersistStream, (void**)&ps)) || !ps) {
    f->Release();
    return FALSE;
  }
  ps->Release();
  BOOL inserted;
  {
    CChainEdit edit;
    inserted = m_Filters.InsertAt(nIndex, f);
  }
  if (!inserted) {
    f->Disconnect();
    f->Release();
    return FALSE;
  }
  if (m_pSeq) m_pSeq->m_nMidiFxCount++;
  return TRUE;
}

BOOL CMidiFxChain::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  IMfxEventFilter* f = m_Filters.GetAt(nIndex);
  if (!f) return FALSE;
  {
    CChainEdit edit;
    m_Filters.RemoveAt(nIndex);
  }
  f->Disconnect();
  f->Release();
  if (m_pSeq) m_pSeq->m_nMidiFxCount--;
  return TRUE;
}

int CMidiFxChain::RemoveAll() {
  while (GetCount() > 0)
    if (!Remove(0)) {
      CChainEdit edit;
      m_Filters.RemoveAt(0);   // an empty element goes all the same
    }
  return 0;
}

BOOL CMidiFxChain::GetInfo(int nIndex, FxInfo* pInfo) {
  if (!pInfo) return FALSE;
  memset(pInfo, 0, sizeof *pInfo);
  if (nIndex < 0 || nIndex >= GetCount() || !m_Filters.GetAt(nIndex)) return FALSE;
  IMfxEventFilter* f = m_Filters.GetAt(nIndex);
  // A plug-in that could not be made describes itself as the file did.
  if (CMidiFxPlaceholder* p = CMidiFxPlaceholder::FromUnknown(f)) {
    *pInfo = p->GetInfo();
    p->Release();
    return TRUE;
  }
  IPersistStream* ps = nullptr;
  if (FAILED(f->QueryInterface(IID_IPersistStream, (void**)&ps)) || !ps) return FALSE;
  CLSID clsid{};
  HRESULT hr = ps->GetClassID(&clsid);
  ps->Release();
  if (FAILED(hr)) return FALSE;
  pInfo->clsid = clsid;
  seq::CMidiPlugInManager::GetName(clsid, pInfo->szName, sizeof pInfo->szName);
  pInfo->nFlags = 1;
  pInfo->nFlags2 = 1;
  return TRUE;
}

BOOL CMidiFxChain::GetAt(int nIndex, IUnknown** ppUnk) {
  if (!ppUnk || nIndex < 0 || nIndex >= GetCount() || !m_Filters.GetAt(nIndex)) return FALSE;
  return SUCCEEDED(m_Filters.GetAt(nIndex)->QueryInterface(IID_IUnknown, (void**)ppUnk));
}

BOOL CMidiFxChain::GetFilter(int nIndex, IMfxEventFilter** ppFilter) {
  if (!ppFilter || nIndex < 0 || nIndex >= GetCount()) return FALSE;
  *ppFilter = m_Filters.GetAt(nIndex);
  if (*ppFilter) (*ppFilter)->AddRef();
  return *ppFilter != nullptr;
}

BOOL CMidiFxChain::Move(int nIndex, IFxChain* pTarget, int nTargetIndex) {
  if (!pTarget || nIndex < 0 || nIndex >= GetCount()) return FALSE;
  IMfxEventFilter* f = m_Filters.GetAt(nIndex);
  if (!f) return FALSE;
  CChainEdit edit;
  if (pTarget != this) {
    // Its reference travels with it; it stays connected to this context.
    m_Filters.RemoveAt(nIndex);
    if (!pTarget->InsertExisting(nTargetIndex, f)) {
      m_Filters.InsertAt(nIndex, f);
      return FALSE;
    }
    return TRUE;
  }
  if (nTargetIndex < 0 || nTargetIndex > GetCount()) return FALSE;
  // Inserted first, then taken from its old place, which moves one on when
  // the new place is before it.
  if (!m_Filters.InsertAt(nTargetIndex, f)) return FALSE;
  int old = nTargetIndex <= nIndex ? nIndex + 1 : nIndex;
  if (!m_Filters.RemoveAt(old)) {
    m_Filters.RemoveAt(nTargetIndex);
    return FALSE;
  }
  return TRUE;
}

BOOL CMidiFxChain::InsertExisting(int nIndex, IMfxEventFilter* pFilter) {
  if (!pFilter || nIndex < 0 || nIndex > GetCount()) return FALSE;
  CChainEdit edit;
  return m_Filters.InsertAt(nIndex, pFilter);
}
