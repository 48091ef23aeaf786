#include "CMixAutomation.h"

#include <new>
#include <vector>

#include "AudError.h"
#include "CAudAdviseSink.h"
#include "CAudDocument.h"
#include "CDict.h"
#include "CFilterGraph.h"
#include "CFxChainOwner.h"
#include "CMainMixer.h"
#include "DriverGraphIds.h"

namespace sonadrive {

namespace {

struct MixAutoControl {
  // One reference held by the table, except for the graph's own interface:
  // the graph clears the tables when it is torn down, so it never outlives
  // them, and a reference would keep it alive past its owner.
  IFilterAutomation* pFilter;
  int nParam;
  bool bHeld;
};

// The driver's tables: made when the library loads, gone when it unloads.
struct CTables {
  CDict<int, MixAutoControl*> maps[5];
  std::vector<MixAutoControl> block;   // every record of the five maps
  CAudDocument* pDoc = nullptr;
  CFilterGraph* pGraph = nullptr;   // no reference: its teardown clears the tables
};
CTables g_tables;

// Adds a control to a map: the interface queried from the object.
HRESULT AddControl(CTables& t, int nTable, int nKey, IUnknown* pObject, int nParam, bool bHold = true) {
  IFilterAutomation* f = nullptr;
  HRESULT hr = pObject->QueryInterface(IID_IFilterAutomation, (void**)&f);
  if (FAILED(hr) || !f) return AudFail(FAILED(hr) ? hr : E_NOINTERFACE);
  if (!bHold) f->Release();
  // Sized by the count beforehand: the records never move.
  if (t.block.size() == t.block.capacity()) {
    if (bHold) f->Release();
    return AudFail(E_UNEXPECTED);
  }
  t.block.push_back(MixAutoControl{f, nParam, bHold});
  MixAutoControl* old = nullptr;
  if (t.maps[nTable].Lookup(nKey, old) && old) {
    // A key met twice keeps the first control.
    if (bHold) f->Release();
    t.block.pop_back();
    return S_OK;
  }
  if (!t.maps[nTable].SetAt(nKey, &t.block.back())) return AudFail(E_OUTOFMEMORY);
  return S_OK;
}

IUnknown* AsUnknown(IFilterAutomation* p) { return p; }

}  // namespace

CMixAutomation::CMixAutomation() { ++FxObjectsAlive(); }
CMixAutomation::~CMixAutomation() { --FxObjectsAlive(); }

HRESULT CMixAutomation::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IMixAutomation) {
    *out = static_cast<IMixAutomation*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CMixAutomation::Release() {
  const long n = --m_nRef;
  if (n == 0) delete this;   // the shared tables stay
  return (ULONG)n;
}

CAudDocument* CMixAutomation::GetTableDocument() { return g_tables.pDoc; }
CFilterGraph* CMixAutomation::GetTableGraph() { return g_tables.pGraph; }

void CMixAutomation::Clear() {
  CAutoLock lock(&CAudAdviseSink::AdviseLock());
  // Emptied before the releases: a filter that goes with its last
  // reference finds the tables empty.
  for (auto& m : g_tables.maps) m.RemoveAll();
  std::vector<MixAutoControl> block;
  block.swap(g_tables.block);
  g_tables.pDoc = nullptr;
  g_tables.pGraph = nullptr;
  for (MixAutoControl& c : block)
    if (c.pFilter && c.bHeld) c.pFilter->Release();
}

HRESULT CMixAutomation::Build(CAudDocument* pDoc) {
  CAutoLock lock(&CAudAdviseSink::AdviseLock());
  if (pDoc)
    if (CMixAutomation* own = dynamic_cast<CMixAutomation*>(pDoc->GetMixAutomation())) own->m_pDoc = pDoc;
  return BuildFrom(pDoc, pDoc ? CAudAdviseSink::FindGraph(pDoc) : nullptr);
}

HRESULT CMixAutomation::BuildFrom(CAudDocument* pDoc, CFilterGraph* g) {
  CAutoLock lock(&CAudAdviseSink::AdviseLock());
  if (pDoc)
    if (CMixAutomation* own = dynamic_cast<CMixAutomation*>(pDoc->GetMixAutomation())) own->m_pDoc = pDoc;
  if (!g || !g->IsBuilt()) return AudFail(E_UNEXPECTED);
  Clear();
  CTables& t = g_tables;
  t.pDoc = pDoc;
  t.pGraph = g;

  size_t count = 0;
  for (int i = 0; i < g->GetMainMixerCount(); i++) {
    CMainMixer* m = g->GetMainMixerAt(i);
    for (int k = 0; k < m->GetInputCount(); k++)
      if (m->GetInputPin(k)->IsRequired()) count++;
    count++;
  }
  count += (size_t)g->CountSendControls() + (size_t)g->CountAuxMasterControls();
  try {
    t.block.reserve(count);
  } catch (const std::bad_alloc&) {
    return AudFail(E_OUTOFMEMORY);
  }

  // Tracks: the graph's own parameters, 2k over every main mixer's track
  // inputs in output order.
  HRESULT hr = S_OK;
  int k = 0;
  for (int i = 0; i < g->GetMainMixerCount() && SUCCEEDED(hr); i++) {
    CMainMixer* m = g->GetMainMixerAt(i);
    for (int n = 0; n < m->GetTrackInputCount() && SUCCEEDED(hr); n++, k++)
      hr = AddControl(t, TABLE_TRACK, m->GetInputTrack(n), AsUnknown(g), 2 * k, false);
  }
  if (SUCCEEDED(hr)) hr = g->CollectSendControls([&](int nKey, IUnknown* p, int nParam) {
    return AddControl(t, TABLE_SEND, nKey, p, nParam);
  });
  for (int i = 0; i < g->GetMainMixerCount() && SUCCEEDED(hr); i++) {
    CMainMixer* m = g->GetMainMixerAt(i);
    for (int r = 0; r < m->GetAuxReturnCount() && SUCCEEDED(hr); r++) {
      const int in = m->GetTrackInputCount() + r;
      if (m->GetInputPin(in)->IsRequired())
        hr = AddControl(t, TABLE_AUX_RETURN, m->GetInputTrack(in), static_cast<IBaseFilter*>(m), 2 * in);
    }
  }
  if (SUCCEEDED(hr)) hr = g->CollectAuxMasterControls([&](int nKey, IUnknown* p, int nParam) {
    return AddControl(t, TABLE_AUX_MASTER, nKey, p, nParam);
  });
  for (int i = 0; i < g->GetMainMixerCount() && SUCCEEDED(hr); i++) {
    CMainMixer* m = g->GetMainMixerAt(i);
    hr = AddControl(t, TABLE_MAIN, m->GetOutputPort(), static_cast<IBaseFilter*>(m), 2 * m->GetInputCount());
  }
  return hr;
}

BOOL CMixAutomation::Find(int nTable, int nKey, IFilterAutomation** ppFilter, DWORD* pParam) {
  // The tables describe one document's graph: another document's object
  // finds nothing there.
  if (!m_pDoc || m_pDoc != g_tables.pDoc) return FALSE;
  MixAutoControl* c = nullptr;
  if (!g_tables.maps[nTable].Lookup(nKey, c) || !c) return FALSE;
  if (ppFilter) {
    *ppFilter = c->pFilter;
    c->pFilter->AddRef();
  }
  if (pParam) *pParam = (DWORD)c->nParam;
  return TRUE;
}

BOOL CMixAutomation::FindTrack(int nTrack, IFilterAutomation** f, DWORD* p) { return Find(TABLE_TRACK, nTrack, f, p); }

BOOL CMixAutomation::FindSend(int nTrack, int nAux, IFilterAutomation** f, DWORD* p) {
  return Find(TABLE_SEND, nTrack * 100 + nAux, f, p);
}

BOOL CMixAutomation::FindAuxMaster(int nAux, IFilterAutomation** f, DWORD* p) {
  return Find(TABLE_AUX_MASTER, nAux, f, p);
}

BOOL CMixAutomation::FindAuxReturn(int nAux, IFilterAutomation** f, DWORD* p) {
  return Find(TABLE_AUX_RETURN, nAux, f, p);
}

BOOL CMixAutomation::FindMainControl(int nOutput, IFilterAutomation** f, DWORD* p) {
  return Find(TABLE_MAIN, nOutput, f, p);
}

BOOL CMixAutomation::ClearAutomation() {
  CFilterGraph* g = m_pDoc ? CAudAdviseSink::FindGraph(m_pDoc) : nullptr;
  if (!g) return FALSE;
  return SUCCEEDED(g->ClearAllEnvelopes());
}

}  // namespace sonadrive
