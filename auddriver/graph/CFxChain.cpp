/*
 * Edits an ordered list of effects that the chain owns and keeps the play document's graph in step
 * with it. An edit tears the graph down, changes the list and prepares the graph again; when
 * preparing fails, the list goes back to what it was. A chain of another document has no current
 * graph, so the same methods change just its list. Bypass is the lighter case and only invalidates
 * the graph.
 */
#include "CFxChain.h"

#include "AudError.h"
#include "CAudAdviseSink.h"
#include "CAudTransport.h"
#include "CEffect.h"
#include "CFilterGraph.h"
#include "AudIds.h"

namespace sonadrive {

CFxChain::~CFxChain() {
  // Dying with the owner: no graph is rebuilt.
  for (int i = 0; i < m_entries.GetSize(); i++) delete m_entries.GetAt(i);
  m_entries.RemoveAll();
}

CFxChain* CFxChain::FromInterface(aud::IFxChain* p) { return dynamic_cast<CFxChain*>(p); }

CEffect* CFxChain::GetEffect(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_entries.GetSize()) return nullptr;
  return m_entries.GetAt(nIndex);
}

CFilterGraph* CFxChain::DocumentGraph() const { return m_pDoc ? CAudAdviseSink::FindGraph(m_pDoc) : nullptr; }

CFilterGraph* CFxChain::CurrentGraph() const {
  // The play document is read once per operation by the callers.
  return m_pDoc && m_pDoc == CAudTransport::m_pPlayDoc ? DocumentGraph() : nullptr;
}

// The reference that QueryInterface adds is released before the return. A negative bus becomes 0,
// so -1 keeps its single meaning: an owner that is no master.
int CFxChain::OwnerMasterBus() const {
  IFxMaster* m = nullptr;
  if (!m_pOwner || FAILED(m_pOwner->QueryInterface(IID_IFxMaster, (void**)&m)) || !m) return -1;
  const int bus = m->GetOutputBus();
  m->Release();
  return bus < 0 ? 0 : bus;
}

// More than a test: an effect that wants its bus is told it here, so this runs before the effect
// enters the list.
BOOL CFxChain::Accepts(CEffect* e) const {
  if (!e->WantsOutputBus()) return TRUE;
  const int bus = OwnerMasterBus();
  if (bus < 0) return FALSE;
  e->SetOutputBus(bus);
  return TRUE;
}

// An index outside the list appends, so -1 and the count both add at the end.
BOOL CFxChain::PutIn(int nIndex, CEffect* e) {
  return nIndex < 0 || nIndex >= m_entries.GetSize() ? m_entries.Add(e) : m_entries.InsertAt(nIndex, e);
}

BOOL CFxChain::Insert(int nIndex, const CLSID* pClsid) {
  if (!pClsid || nIndex < -1 || nIndex > m_entries.GetSize()) return FALSE;
  HRESULT hr = S_OK;
  CEffect* e = CEffect::Create(*pClsid, &hr);
  if (!e) return FALSE;
  if (!Accepts(e)) {
    delete e;
    return FALSE;
  }
  CFilterGraph* g = CurrentGraph();
  if (g && FAILED(g->Teardown())) {
    delete e;
    return FALSE;
  }
  if (!PutIn(nIndex, e)) {
    delete e;
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  if (g && FAILED(g->Prepare())) {
    // The graph stays down until its next preparation.
    int at = 0;
    if (m_entries.Find(e, at)) TakeOut(at);
    delete e;
    return FALSE;
  }
  return TRUE;
}

// The effect is deleted last, because a failed Prepare puts it back at its old index.
BOOL CFxChain::Remove(int nIndex) {
  CEffect* e = GetEffect(nIndex);
  if (!e) return FALSE;
  CFilterGraph* g = CurrentGraph();
  if (g && FAILED(g->Teardown())) return FALSE;
  TakeOut(nIndex);
  if (g && FAILED(g->Prepare())) {
    PutIn(nIndex, e);
    return FALSE;
  }
  delete e;
  return TRUE;
}

BOOL CFxChain::GetInfo(int nIndex, FXPLUGININFO* pInfo) {
  CEffect* e = GetEffect(nIndex);
  if (!e || !pInfo) return FALSE;
  return CAudAdviseSink::FindEffectInfo(e->GetClsid(), pInfo);
}

// An effect that has no filter gives FALSE. On success the caller owns a reference and must
// release it.
BOOL CFxChain::GetObject(int nIndex, IBaseFilter** ppFilter) {
  CEffect* e = GetEffect(nIndex);
  if (!e || !e->GetFilter() || !ppFilter) return FALSE;
  *ppFilter = e->GetFilter();
  (*ppFilter)->AddRef();
  return TRUE;
}

BOOL CFxChain::Move(int nIndex, aud::IFxChain* pDest, int nDestIndex) {
  CEffect* e = GetEffect(nIndex);
  CFxChain* dest = FromInterface(pDest);
  if (!e || !dest) return FALSE;
  const int destCount = dest->GetCount();
  // -1 appends, as Insert does.
  if (nDestIndex == -1) nDestIndex = destCount;
  if (nDestIndex < 0 || nDestIndex > destCount) return FALSE;
  if (!dest->Accepts(e)) return FALSE;
  // A chain of another document moves without touching any graph.
  CFilterGraph* g = CurrentGraph();
  if (g && FAILED(g->Teardown())) return FALSE;
  if (dest == this) {
    if (!m_entries.InsertAt(nDestIndex, e)) return AudFail(E_OUTOFMEMORY), FALSE;
    // The list holds the effect twice here and the old entry goes. In A B C, moving 0 to 2 gives A
    // B A C, then B A C; moving 2 to 0 gives C A B C, where the old entry has shifted to 3.
    TakeOut(nDestIndex < nIndex ? nIndex + 1 : nIndex);
  } else {
    TakeOut(nIndex);
    if (!dest->InsertEffect(nDestIndex, e)) {
      PutIn(nIndex, e);
      return FALSE;
    }
  }
  if (g && FAILED(g->Prepare())) {
    // Undone: the source in its old order, the destination without it.
    int at = 0;
    if (dest->m_entries.Find(e, at)) dest->TakeOut(at);
    PutIn(nIndex, e);
    return FALSE;
  }
  return TRUE;
}

void CFxChain::RemoveAll() {
  if (CFilterGraph* g = CurrentGraph()) g->Teardown();
  for (int i = 0; i < m_entries.GetSize(); i++) delete m_entries.GetAt(i);
  m_entries.RemoveAll();
}

void CFxChain::SetBypass(int nBypass) {
  if (nBypass != m_nBypass)
    if (CFilterGraph* g = CurrentGraph()) g->Invalidate();
  m_nBypass = nBypass;
}

HRESULT CFxChain::DismantleGraph() {
  CFilterGraph* g = DocumentGraph();
  return g ? g->Teardown() : S_OK;
}

// Leaves the graph to the caller: Move calls it between Teardown and Prepare. On FALSE the effect
// still belongs to the caller.
BOOL CFxChain::InsertEffect(int nIndex, CEffect* pEffect) {
  if (!pEffect || nIndex < -1 || nIndex > m_entries.GetSize()) return FALSE;
  return PutIn(nIndex, pEffect);
}

}  // namespace sonadrive
