/*
 * Answers a plug-in's questions about the song: tempo, meter and key maps, name lists, selection,
 * input pulses and new documents, all from one object reached through QueryInterface. Map queries
 * read the song's maps on each call, and name sets are wrapped anew for each request. Pulses are
 * counted per context and in a total for all contexts, and each counted begin is matched by one
 * end, at the latest when the context is destroyed.
 */
#include "CMidiFxContext.h"

#include <new>

#include "CIMfxDocument.h"
#include "CIMfxNameListSet.h"
#include "CMeterKeyMap.h"
#include "CNameList.h"
#include "CSeq.h"
#include "CTempoMap.h"
#include "SeqThreads.h"

namespace {

// The sum of the pulses begun and not yet ended over all contexts. It changes by interlocked
// steps, since contexts share it.
volatile LONG g_nPulseCount = 0;

// The new wrapper's first reference goes to the plug-in. A null set still gives a valid wrapper,
// which reports zero lists.
HRESULT NewSet(CNameListSet* pSet, IMfxNameListSet** ppSet) {
  if (!ppSet) return E_POINTER;
  *ppSet = new (std::nothrow) CIMfxNameListSet(pSet);
  return *ppSet ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

LONG SeqGetPlugInPulseCount() { return __atomic_load_n(&g_nPulseCount, __ATOMIC_SEQ_CST); }

// The song is kept as a bare pointer and must outlive the calls made through this context. A null
// song is accepted: counts and conversions then give 0, and the indexed queries fail.
CMidiFxContext::CMidiFxContext(CSeq* pSeq) : m_pSeq(pSeq) {}

// Ends what a plug-in began and left running. Each EndPulses lowers m_nPulses by one, so the loop
// stops at zero.
CMidiFxContext::~CMidiFxContext() {
  while (m_nPulses > 0) EndPulses();
}

void CMidiFxContext::SetSelection(LONG lFrom, LONG lThru, LONG lFirstStart, LONG lLastStart, LONG lLastEnd) {
  // From here on QueryInterface hands out IMfxSelection. A plug-in that asked earlier was refused
  // and has to ask again.
  m_bSelection = TRUE;
  m_lFrom = lFrom;
  m_lThru = lThru;
  m_lFirstStart = lFirstStart;
  m_lLastStart = lLastStart;
  m_lLastEnd = lLastEnd;
}

HRESULT CMidiFxContext::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  void* p = nullptr;
  // IUnknown is answered with the IMfxTempoMap base every time, because COM compares IUnknown
  // pointers to tell whether two interfaces belong to one object. The other bases may sit at other
  // addresses, so each needs its own cast before it becomes a void pointer.
  if (iid == IID_IUnknown || iid == IID_IMfxTempoMap)
    p = static_cast<IMfxTempoMap*>(this);
  else if (iid == IID_IMfxMeterMap)
    p = static_cast<IMfxMeterMap*>(this);
  else if (iid == IID_IMfxKeySigMap)
    p = static_cast<IMfxKeySigMap*>(this);
  else if (iid == IID_IMfxInstruments)
    p = static_cast<IMfxInstruments*>(this);
  else if (iid == IID_IMfxSelection && m_bSelection)
    p = static_cast<IMfxSelection*>(this);
  else if (iid == IID_IMfxInputPulse)
    p = static_cast<IMfxInputPulse*>(this);
  else if (iid == IID_IMfxDocumentFactory)
    p = static_cast<IMfxDocumentFactory*>(this);
  *ppv = p;
  // *ppv is already null at this point, as COM asks for a refused interface.
  if (!p) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG CMidiFxContext::AddRef() { return (ULONG)InterlockedIncrement(&m_nRef); }

ULONG CMidiFxContext::Release() {
  LONG n = InterlockedDecrement(&m_nRef);
  if (n == 0) delete this;
  return (ULONG)n;
}

// ---- maps ----

LONG CMidiFxContext::TicksToMsecsOf(CSeq* pSeq, LONG lTicks) {
  return pSeq && pSeq->GetTempoMap() ? pSeq->GetTempoMap()->TicksToMsecs(lTicks) : 0;
}

LONG CMidiFxContext::MsecsToTicksOf(CSeq* pSeq, LONG lMsecs) {
  return pSeq && pSeq->GetTempoMap() ? pSeq->GetTempoMap()->MsecsToTicks(lMsecs) : 0;
}

HRESULT CMidiFxContext::TempoOf(CSeq* pSeq, int nIndex, LONG* plTicks, int* pnTempo) {
  CTempoMap* m = pSeq ? pSeq->GetTempoMap() : nullptr;
  // The index is judged before the output pointers, so a loop that runs past the last entry gets
  // E_INVALIDARG whatever pointers it passes. Without a song or map, every index is out of range.
  if (!m || nIndex < 0 || nIndex >= m->GetCount()) return E_INVALIDARG;
  if (!plTicks || !pnTempo) return E_POINTER;
  *plTicks = m->GetEntry(nIndex)->nTick;
  *pnTempo = (int)m->GetEntry(nIndex)->nTempo;
  return S_OK;
}

HRESULT CMidiFxContext::MeterOf(CSeq* pSeq, int nIndex, LONG* plTicks, int* pnBeats, int* pnBeatUnit) {
  CMeterKeyMap* m = pSeq ? pSeq->GetMeterKeyMap() : nullptr;
  if (!m || nIndex < 0 || nIndex >= m->GetCount()) return E_INVALIDARG;
  if (!plTicks || !pnBeats || !pnBeatUnit) return E_POINTER;
  const CMeterEntry* e = m->GetEntry(nIndex);
  *plTicks = e->nTick;
  *pnBeats = (int)e->nBeats;
  *pnBeatUnit = (int)e->nBeatExp;
  return S_OK;
}

HRESULT CMidiFxContext::MbtOf(CSeq* pSeq, LONG lTicks, int* pnMeasure, int* pnBeat, int* pnTick) {
  // Here the pointers come first, and a missing map gives E_FAIL, since there is no index to
  // blame.
  if (!pnMeasure || !pnBeat || !pnTick) return E_POINTER;
  CMeterKeyMap* m = pSeq ? pSeq->GetMeterKeyMap() : nullptr;
  if (!m) return E_FAIL;
  m->TicksToMbt(lTicks, pnMeasure, pnBeat, pnTick);
  return S_OK;
}

// Gives 0 without a song, so a caller that divides by the timebase must test it first.
int CMidiFxContext::GetTimebase() { return m_pSeq ? m_pSeq->m_nTimebase : 0; }

int CMidiFxContext::FindTempoIndex(LONG lTicks) {
  return m_pSeq && m_pSeq->GetTempoMap() ? m_pSeq->GetTempoMap()->FindIndex(lTicks) : 0;
}

int CMidiFxContext::GetTempoCount() { return m_pSeq && m_pSeq->GetTempoMap() ? m_pSeq->GetTempoMap()->GetCount() : 0; }

HRESULT CMidiFxContext::TicksToMeasureBeatTick(LONG lTicks, int* pnMeasure, int* pnBeat, int* pnTick) {
  return MbtOf(m_pSeq, lTicks, pnMeasure, pnBeat, pnTick);
}

LONG CMidiFxContext::MeasureBeatTickToTicks(int nMeasure, int nBeat, int nTick) {
  return m_pSeq && m_pSeq->GetMeterKeyMap() ? m_pSeq->GetMeterKeyMap()->MbtToTicks(nMeasure, nBeat, nTick) : 0;
}

int CMidiFxContext::FindMeterIndex(LONG lTicks) {
  return m_pSeq && m_pSeq->GetMeterKeyMap() ? m_pSeq->GetMeterKeyMap()->FindIndex(lTicks) : 0;
}

int CMidiFxContext::GetMeterCount() {
  return m_pSeq && m_pSeq->GetMeterKeyMap() ? m_pSeq->GetMeterKeyMap()->GetCount() : 0;
}

HRESULT CMidiFxContext::GetMeter(int nIndex, LONG* plTicks, int* pnBeats, int* pnBeatUnit) {
  return MeterOf(m_pSeq, nIndex, plTicks, pnBeats, pnBeatUnit);
}

HRESULT CMidiFxContext::GetKey(int nIndex, LONG* plTicks, int* pnKey) {
  // Keys lie in the same entries as meters, so an index from FindMeterIndex and the limit from
  // GetMeterCount serve here too.
  CMeterKeyMap* m = m_pSeq ? m_pSeq->GetMeterKeyMap() : nullptr;
  if (!m || nIndex < 0 || nIndex >= m->GetCount()) return E_INVALIDARG;
  if (!plTicks || !pnKey) return E_POINTER;
  *plTicks = m->GetEntry(nIndex)->nTick;
  *pnKey = (int)m->GetEntry(nIndex)->nKey;
  return S_OK;
}

// ---- instruments ----

HRESULT CMidiFxContext::GetPatchNameSet(IMfxNameListSet** ppSet) { return NewSet(SeqGetPatchNameLists(), ppSet); }
HRESULT CMidiFxContext::GetNoteNameSet(IMfxNameListSet** ppSet) { return NewSet(SeqGetNoteNameLists(), ppSet); }
HRESULT CMidiFxContext::GetControllerNameSet(IMfxNameListSet** ppSet) {
  return NewSet(SeqGetControllerNameLists(), ppSet);
}

// ---- pulses ----

HRESULT CMidiFxContext::GetPulsePeriod(LONG* plMsecs) {
  if (!plMsecs) return E_POINTER;
  *plMsecs = PulsePeriodMsecs;
  return S_OK;
}

// Calls nest: a plug-in that begins twice must end twice before its share of the count is gone.
// The context's count, the total and the engine's request go up together, and EndPulses takes all
// three back.
HRESULT CMidiFxContext::BeginPulses() {
  InterlockedIncrement(&m_nPulses);
  InterlockedIncrement(&g_nPulseCount);
  SeqBeginInputPulses();
  return S_OK;
}

HRESULT CMidiFxContext::EndPulses() {
  // A plug-in that ends more than it began cannot stop another's pulses.
  if (InterlockedDecrement(&m_nPulses) < 0) {
    // With nothing begun, the decrement gives -1 and this puts back 0. The total and the engine's
    // pulses are left alone.
    InterlockedIncrement(&m_nPulses);
    return S_OK;
  }
  InterlockedDecrement(&g_nPulseCount);
  SeqEndInputPulses();
  return S_OK;
}

// ---- documents ----

HRESULT CMidiFxContext::CreateDocument(IUnknown* pOuter, REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // The document cannot be made part of another object; *ppv is already null when this is refused.
  if (pOuter) return CLASS_E_NOAGGREGATION;
  CIMfxDocument* doc = new (std::nothrow) CIMfxDocument;
  if (!doc) return E_OUTOFMEMORY;
  HRESULT hr = doc->QueryInterface(iid, ppv);
  // Drops the creation reference. If the query succeeded, the caller's reference keeps the
  // document alive; if it failed, this was the last one and the document goes away.
  doc->Release();
  return hr;
}
