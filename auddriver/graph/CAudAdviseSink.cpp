/*
 * Keeps a CFilterGraph for each audio document and answers the engine's notices by marking,
 * tearing down or preparing it. The constructor fills the effect list and enters the sink in a
 * process-wide list, through which the static look-ups reach it without a pointer. OnDocCreated
 * puts a graph into m_graphs, track notices find it there through TrackGraph, and OnDocDestroyed
 * takes it out. OnPlayDocChanged compares the track outputs with those remembered in m_outputs, so
 * that an unchanged play document is not torn down.
 */
#include "CAudAdviseSink.h"

#include <cstring>
#include <new>
#include <strings.h>

#include "AudError.h"
#include "AudNonEffectFilters.h"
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

// Clearing the record first and copying at most one byte less than the field holds keeps szName
// terminated, whatever the name's length.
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
  // Counts down so that the newest sink wins; a sink without a graph for the document passes the
  // question to the next older one.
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
  // InvalidateAllGraphs takes the advise lock again, so the lock must let its own thread enter
  // twice.
  for (CAudAdviseSink* sink : LiveSinks()) sink->InvalidateAllGraphs();
}

CCritSec& CAudAdviseSink::AdviseLock() {
  static CCritSec lock;   // made on first use, gone with the library
  return lock;
}

BOOL CAudAdviseSink::IsExcludedFilter(REFCLSID clsid) {
  for (const CLSID& c : kNonEffectFilters)
    if (c == clsid) return TRUE;
  return FALSE;
}

CAudAdviseSink::CAudAdviseSink(HRESULT* phr) {
  CAutoLock lock(&AdviseLock());
  HRESULT hr = BuildFilterList();
  if (phr) *phr = hr;
  // The sink joins the list even when the filter search failed; the caller learns of that only
  // through phr.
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
  // Gives back the reference OnDocCreated took for each graph. The sink has already left the live
  // list, so no static look-up can reach a graph being released.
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
      // Each fetched record is the caller's to free, the excluded ones too.
      CoTaskMemFree(got[i]);
    }
    // A batch that can't be filled comes with S_FALSE, so it is used before the loop ends: 300
    // filters arrive as 128, 128 and 44.
    if (hr != S_OK) break;
  }
  e->Release();
  mapper->Release();
  // After a failed fetch the filters already inserted stay in the list.
  return FAILED(hr) ? AudFail(hr) : S_OK;
}

void CAudAdviseSink::GetFilterInfo(int nIndex, FXPLUGININFO* pInfo) const {
  // A bad index leaves the caller's record untouched.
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
  // This is the reference m_graphs holds. It is taken before the checks, so one release undoes it
  // on any failure below.
  g->NonDelegatingAddRef();
  CFilterGraph* old = nullptr;
  // A second notice for the same document keeps the graph already stored and drops the new one.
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
    // The entry goes first and the reference last, so no look-up can return the graph once it may
    // be gone.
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

// Copies the output channel of each track by its key, for OnPlayDocChanged to compare next time.
// Without a play document the copy stays empty.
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
    // pNew is read only once it is known to equal the non-null old pointer, so null counts as a
    // change. The counts must match because the loop below visits present tracks only and would
    // miss a removed one.
    bool bSame = pNew == old && pNew->GetTracks().GetCount() == m_outputs.GetCount();
    if (bSame) {
      CDict<int, CAudTrack*>& tracks = pNew->GetTracks();
      for (int i = 0; i < tracks.GetCount() && bSame; i++) {
        int out = 0;
        // A track moved from output 0 to 1 still finds 0 in the snapshot, which ends the loop and
        // forces a teardown.
        bSame = m_outputs.Lookup(tracks.GetKeyAt(i), out) && out == tracks.GetValueAt(i)->GetOutputChannel();
      }
    }
    if (!bSame) {
      CFilterGraph* g = nullptr;
      // If the old graph can't be torn down the switch is abandoned: play document, graph and
      // snapshot all stay as they were.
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
  // Reached only after a successful Prepare or when no document is left to play. If nothing
  // changed, the old snapshot still fits and is kept.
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
  // Only tells the insert's chain which document it belongs to; no graph is marked here.
  if (chain) chain->SetDocument(pTrack->GetDocument());
}

void CAudAdviseSink::OnInsertRemoved(CAudTrack* pTrack, IFxInsert*) {
  // No filter of the insert may stay in a graph.
  if (CFilterGraph* g = TrackGraph(pTrack)) {
    g->Invalidate();
    // Marking alone would leave the filters in place until the next rebuild, so the graph is taken
    // apart at once.
    g->Teardown();
  }
}

void CAudAdviseSink::OnTrackRenumbered(CAudTrack* pTrack, int) {
  if (CFilterGraph* g = TrackGraph(pTrack)) g->Invalidate();
}

void CAudAdviseSink::OnArchiveChanged(CAudTrack* pTrack, BOOL bArchive) {
  // The negations compare truth values, so 1 and any other nonzero BOOL count as equal. The test
  // needs the track to hold its old flag still; a notice that changes nothing leaves the graph
  // alone.
  if (!pTrack || !pTrack->GetDocument() || !bArchive == !pTrack->IsArchive()) return;
  if (CFilterGraph* g = TrackGraph(pTrack)) g->Invalidate();
}

}  // namespace sonadrive
