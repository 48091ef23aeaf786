#include "CAudAdviseSink.h"

#include <cstring>
#include <new>
#include <strings.h>

#include "AudError.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "CFilterGraph.h"
#include "IGraphDevices.h"
#include "CRecordSide.h"
#include "DriverGraphIds.h"
#include "com/ObjBase.h"
#include "com/OleAuto.h"
#include "dshow/DShow.h"

namespace sonadrive {

namespace {

const CLSID kExcluded[] = {
    {0x52B63860, 0xDC93, 0x11CE, {0xA0, 0x99, 0x00, 0xAA, 0x00, 0x47, 0x9A, 0x58}},
    {0x08AF6540, 0x4F21, 0x11CF, {0xAA, 0xCB, 0x00, 0x20, 0xAF, 0x0B, 0x99, 0xA3}},
    {0x022B8142, 0x0946, 0x11CF, {0xBC, 0xB1, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}},
    {0x6A08CF80, 0x0E18, 0x11CF, {0xA2, 0x4D, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x67}},
    {0xB4CA2970, 0xDD2B, 0x11D0, {0x9D, 0xFA, 0x00, 0xAA, 0x00, 0xAF, 0x34, 0x94}},
    {0xF8388A40, 0xD5BB, 0x11D0, {0xBE, 0x5A, 0x00, 0x80, 0xC7, 0x06, 0x56, 0x8E}},
    {0x4A2286E0, 0x7BEF, 0x11CE, {0x9B, 0xD9, 0x00, 0x00, 0xE2, 0x02, 0x59, 0x9C}},
    {0xA3BBEF80, 0xC3FD, 0x11D1, {0x9A, 0x70, 0x00, 0xA0, 0xC9, 0x0D, 0xA1, 0xEF}},
    {0x4009F700, 0xAEBA, 0x11D1, {0x83, 0x44, 0x00, 0xC0, 0x4F, 0xB9, 0x2E, 0xB7}},
    {0xDA6B07A0, 0xAB5D, 0x11D0, {0x9D, 0xD3, 0x00, 0xAA, 0x00, 0x6B, 0xA2, 0xBA}},
    {0x38BE3000, 0xDBF4, 0x11D0, {0x86, 0x0E, 0x00, 0xA0, 0x24, 0xCF, 0xEF, 0x6D}},
    {0x86D0F280, 0x2510, 0x11D1, {0x9B, 0x67, 0x00, 0x60, 0x97, 0xBA, 0x97, 0x7C}},
    {0x46E32B01, 0xA465, 0x11D1, {0xB5, 0x50, 0x00, 0x60, 0x97, 0x24, 0x2D, 0x8D}},
    {0x73F7A062, 0x8829, 0x11D1, {0xB5, 0x50, 0x00, 0x60, 0x97, 0x24, 0x2D, 0x8D}},
    {0x17CCA71B, 0xECD7, 0x11D0, {0xB9, 0x08, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}},
    {0x22E24591, 0x49D0, 0x11D2, {0xBB, 0x50, 0x00, 0x60, 0x08, 0x32, 0x00, 0x64}},
};

void CopyInfo(const CAudAdviseSink::FilterInfo& f, FXPLUGININFO* p) {
  std::memset(p, 0, sizeof *p);
  p->clsid = f.clsid;
  std::strncpy(p->szName, f.strName.c_str(), sizeof p->szName - 1);
  p->dwFlags = 1;
  p->dwReserved = 1;
}

// Every sink alive, in the order made; under the advise lock.
std::vector<CAudAdviseSink*>& LiveSinks() {
  static std::vector<CAudAdviseSink*> sinks;
  return sinks;
}

}  // namespace

CFilterGraph* CAudAdviseSink::FindGraph(CAudDocument* pDoc) {
  CAutoLock lock(&AdviseLock());
  std::vector<CAudAdviseSink*>& sinks = LiveSinks();
  for (size_t i = sinks.size(); i-- > 0;) {
    CFilterGraph* g = nullptr;
    if (sinks[i]->m_graphs.Lookup(pDoc, g) && g) return g;
  }
  return nullptr;
}

BOOL CAudAdviseSink::IsEffectClass(REFCLSID clsid) { return FindEffectInfo(clsid, nullptr); }

BOOL CAudAdviseSink::FindEffectInfo(REFCLSID clsid, FXPLUGININFO* pInfo) {
  CAutoLock lock(&AdviseLock());
  std::vector<CAudAdviseSink*>& sinks = LiveSinks();
  for (size_t i = sinks.size(); i-- > 0;)
    if (sinks[i]->FindFilterInfo(clsid, pInfo)) return TRUE;
  return FALSE;
}

void CAudAdviseSink::InvalidateLiveGraphs() {
  CAutoLock lock(&AdviseLock());
  for (CAudAdviseSink* sink : LiveSinks()) sink->InvalidateAllGraphs();
}

CCritSec& CAudAdviseSink::AdviseLock() {
  static CCritSec lock;   // made on first use, gone with the library
  return lock;
}

BOOL CAudAdviseSink::IsExcludedFilter(REFCLSID clsid) {
  for (const CLSID& c : kExcluded)
    if (c == clsid) return TRUE;
  return FALSE;
}

CAudAdviseSink::CAudAdviseSink(HRESULT* phr) {
  CAutoLock lock(&AdviseLock());
  HRESULT hr = BuildFilterList();
  if (phr) *phr = hr;
  LiveSinks().push_back(this);
}

CAudAdviseSink::~CAudAdviseSink() {
  CAutoLock lock(&AdviseLock());
  std::vector<CAudAdviseSink*>& sinks = LiveSinks();
  for (size_t i = 0; i < sinks.size(); i++)
    if (sinks[i] == this) {
      sinks.erase(sinks.begin() + (long)i);
      break;
    }
  for (int i = 0; i < m_graphs.GetCount(); i++) m_graphs.GetValueAt(i)->NonDelegatingRelease();
  m_graphs.RemoveAll();
  m_pPlayDoc = nullptr;
  m_pPlayGraph = nullptr;
}

// The audio effects: the filters registered with an audio input and an
// audio output, found by the filter mapper's search of the registrations,
// which creates no filter and loads no filter's library to see its pins
// (so nothing a library's loading might change needs restoring after).
// Fetched 128 at a time, all of them.
HRESULT CAudAdviseSink::BuildFilterList() {
  IFilterMapper* mapper = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper, (void**)&mapper);
  if (FAILED(hr)) return AudFail(hr);
  IEnumRegFilters* e = nullptr;
  hr = mapper->EnumMatchingFilters(&e, 0, TRUE, MEDIATYPE_Audio, GUID_NULL, FALSE, TRUE, MEDIATYPE_Audio, GUID_NULL);
  if (FAILED(hr) || !e) {
    mapper->Release();
    return AudFail(FAILED(hr) ? hr : E_FAIL);
  }
  constexpr ULONG kBatch = 128;
  REGFILTER* got[kBatch];
  for (;;) {
    ULONG n = 0;
    hr = e->Next(kBatch, got, &n);
    if (FAILED(hr)) break;
    for (ULONG i = 0; i < n; i++) {
      if (!IsExcludedFilter(got[i]->Clsid)) {
        FilterInfo f;
        f.clsid = got[i]->Clsid;
        BSTR name = SysAllocString(got[i]->Name);
        f.strName = name ? BstrToAnsi(name) : std::string();
        SysFreeString(name);
        // A name too long for the record is cut; the list goes on.
        if (f.strName.size() > 127) f.strName.resize(127);
        // Sorted without case; a new name goes before an equal one.
        size_t at = 0;
        while (at < m_filters.size() && strcasecmp(m_filters[at].strName.c_str(), f.strName.c_str()) < 0) at++;
        m_filters.insert(m_filters.begin() + (long)at, f);
      }
      CoTaskMemFree(got[i]);
    }
    if (hr != S_OK) break;
  }
  e->Release();
  mapper->Release();
  return FAILED(hr) ? AudFail(hr) : S_OK;
}

void CAudAdviseSink::GetFilterInfo(int nIndex, FXPLUGININFO* pInfo) const {
  if (!pInfo || nIndex < 0 || nIndex >= (int)m_filters.size()) return;
  CopyInfo(m_filters[(size_t)nIndex], pInfo);
}

BOOL CAudAdviseSink::FindFilterInfo(REFCLSID clsid, FXPLUGININFO* pInfo) const {
  for (const FilterInfo& f : m_filters)
    if (f.clsid == clsid) {
      if (pInfo) CopyInfo(f, pInfo);
      return TRUE;
    }
  return FALSE;
}

CFilterGraph* CAudAdviseSink::GetGraph(CAudDocument* pDoc) {
  CAutoLock lock(&AdviseLock());
  CFilterGraph* g = nullptr;
  m_graphs.Lookup(pDoc, g);
  return g;
}

int CAudAdviseSink::InvalidateAllGraphs() {
  CAutoLock lock(&AdviseLock());
  for (int i = 0; i < m_graphs.GetCount(); i++) m_graphs.GetValueAt(i)->Invalidate();
  return 0;
}

void CAudAdviseSink::OnDocCreated(CAudDocument* pDoc) {
  if (!pDoc) return;
  CAutoLock lock(&AdviseLock());
  pDoc->SetDataPath(theAudCfg.m_szDataDir);
  HRESULT hr = S_OK;
  CFilterGraph* g = new (std::nothrow) CFilterGraph(pDoc, &hr);
  if (!g) {
    AudFail(E_OUTOFMEMORY);
    return;
  }
  g->NonDelegatingAddRef();
  CFilterGraph* old = nullptr;
  if (FAILED(hr) || m_graphs.Lookup(pDoc, old) || !m_graphs.SetAt(pDoc, g)) {
    g->NonDelegatingRelease();
    return;
  }
  // One record channel per channel of every input port.
  if (IGraphDevices* dev = GetGraphDevices())
    g->GetRecordSide()->Init(dev->GetInputPortCount() * (dev->GetGraphConfig().nFs >= 5 ? 1 : 2));
  g->SetAttached(TRUE);
}

void CAudAdviseSink::OnDocDestroyed(CAudDocument* pDoc) {
  CAutoLock lock(&AdviseLock());
  CFilterGraph* g = nullptr;
  if (m_graphs.Lookup(pDoc, g) && g) {
    m_graphs.RemoveKey(pDoc);
    // The play document goes with its graph: nothing may point at either.
    if (m_pPlayDoc == pDoc) {
      m_pPlayDoc = nullptr;
      m_pPlayGraph = nullptr;
      m_outputs.RemoveAll();
    }
    g->NonDelegatingRelease();
  }
}

void CAudAdviseSink::TakeSnapshot() {
  m_outputs.RemoveAll();
  if (!m_pPlayDoc) return;
  CDict<int, CAudTrack*>& tracks = m_pPlayDoc->GetTracks();
  for (int i = 0; i < tracks.GetCount(); i++) m_outputs.SetAt(tracks.GetKeyAt(i), tracks.GetValueAt(i)->GetOutputChannel());
}

void CAudAdviseSink::OnPlayDocChanged(CAudDocument* pNew) {
  CAutoLock lock(&AdviseLock());
  CAudDocument* old = m_pPlayDoc;
  bool bRenew = old == nullptr;
  if (old) {
    bool bSame = pNew == old && pNew->GetTracks().GetCount() == m_outputs.GetCount();
    if (bSame) {
      CDict<int, CAudTrack*>& tracks = pNew->GetTracks();
      for (int i = 0; i < tracks.GetCount() && bSame; i++) {
        int out = 0;
        bSame = m_outputs.Lookup(tracks.GetKeyAt(i), out) && out == tracks.GetValueAt(i)->GetOutputChannel();
      }
    }
    if (!bSame) {
      CFilterGraph* g = nullptr;
      if (m_graphs.Lookup(old, g) && g && FAILED(g->Teardown())) return;
      bRenew = true;
    }
  }
  m_pPlayDoc = pNew;
  m_pPlayGraph = nullptr;
  if (pNew) {
    CFilterGraph* g = nullptr;
    if (!m_graphs.Lookup(pNew, g) || !g) return;
    m_pPlayGraph = g;
    if (FAILED(g->Prepare())) return;
  }
  if (bRenew) TakeSnapshot();
}

CFilterGraph* CAudAdviseSink::TrackGraph(CAudTrack* pTrack) {
  CFilterGraph* g = nullptr;
  if (pTrack && pTrack->GetDocument()) m_graphs.Lookup(pTrack->GetDocument(), g);
  return g;
}

void CAudAdviseSink::OnAuxBusChanged(CAudTrack* pTrack, int, BOOL) {
  CAutoLock lock(&AdviseLock());
  if (CFilterGraph* g = TrackGraph(pTrack)) g->Invalidate();
}

void CAudAdviseSink::OnTrackAdded(CAudTrack* pTrack) {
  CAutoLock lock(&AdviseLock());
  if (CFilterGraph* g = TrackGraph(pTrack)) g->Invalidate();
}

void CAudAdviseSink::OnTrackRemoved(CAudTrack* pTrack) {
  CAutoLock lock(&AdviseLock());
  if (CFilterGraph* g = TrackGraph(pTrack)) g->Invalidate();
}

void CAudAdviseSink::OnInsertAdded(CAudTrack* pTrack, IFxInsert* pInsert) {
  CAutoLock lock(&AdviseLock());
  aud::IFxChain* chain = pInsert && pTrack ? pInsert->GetChain() : nullptr;
  if (chain) chain->SetDocument(pTrack->GetDocument());
}

void CAudAdviseSink::OnInsertRemoved(CAudTrack* pTrack, IFxInsert*) {
  // No filter of the insert may stay in a graph.
  if (CFilterGraph* g = TrackGraph(pTrack)) {
    g->Invalidate();
    g->Teardown();
  }
}

void CAudAdviseSink::OnTrackRenumbered(CAudTrack* pTrack, int) {
  if (CFilterGraph* g = TrackGraph(pTrack)) g->Invalidate();
}

void CAudAdviseSink::OnArchiveChanged(CAudTrack* pTrack, BOOL bArchive) {
  if (!pTrack || !pTrack->GetDocument() || !bArchive == !pTrack->IsArchive()) return;
  if (CFilterGraph* g = TrackGraph(pTrack)) g->Invalidate();
}

}  // namespace sonadrive
