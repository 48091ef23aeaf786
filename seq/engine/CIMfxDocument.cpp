/*
 * Loads a song from a plug-in's stream into a private CSeq and lets the plug-in read it through
 * COM objects. Load comes first; before it, queues and maps show the song as CSeq::Create left it.
 * GetTrackEvents copies a track's events into a queue of its own, while the tempo, meter and
 * marker maps look into the song at every call. Tempo and meter answers come largely from the
 * static readers of CMidiFxContext.
 */
#include "CIMfxDocument.h"

#include <algorithm>
#include <new>

#include "CEvent.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CMidiEventQueue.h"
#include "CMidiFxContext.h"
#include "COleStreamFile.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "SongFile.h"
#include "win32/CodePage.h"

namespace {

// QueryInterface, AddRef and Release of an object with one interface.
template <class T>
HRESULT AnswerOne(T* self, REFIID own, REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (iid == IID_IUnknown || iid == own) {
    *ppv = self;
    self->AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

// Makes any of the three maps. The result is nulled before the song is tested, so a failure leaves
// the caller null rather than a stale pointer. The new map already carries the one reference that
// the caller must release.
template <class T, class I>
HRESULT NewMap(CSeq* pSeq, I** ppMap) {
  if (!ppMap) return E_POINTER;
  *ppMap = nullptr;
  if (!pSeq) return E_FAIL;
  *ppMap = new (std::nothrow) T(pSeq);
  return *ppMap ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// The maps' destructors are private; they are deleted through IUnknown only
// by their own Release.
#define MFX_DELETE_VIA_RELEASE(T) \
  ULONG T::AddRef() { return (ULONG)InterlockedIncrement(&m_nRef); } \
  ULONG T::Release() {                                                  \
    LONG n = InterlockedDecrement(&m_nRef);                             \
    if (n == 0) delete this;                                            \
    return (ULONG)n;                                                    \
  }

// The new count is kept in a local because the object's members are gone after the delete. Each
// class starts at a count of 1, so its creator's Release can be the last.
MFX_DELETE_VIA_RELEASE(CIMfxDocument)
MFX_DELETE_VIA_RELEASE(CIMfxDocTempoMap)
MFX_DELETE_VIA_RELEASE(CIMfxDocMeterMap)
MFX_DELETE_VIA_RELEASE(CIMfxDocMarkerMap)
#undef MFX_DELETE_VIA_RELEASE

// ---- the document ----

CIMfxDocument::CIMfxDocument() : m_pSeq(CSeq::Create()) {}

CIMfxDocument::~CIMfxDocument() {
  // The constructor may have got no song, which is also why the methods here test m_pSeq and
  // answer E_FAIL.
  if (m_pSeq) CSeq::Destroy(m_pSeq);
}

HRESULT CIMfxDocument::QueryInterface(REFIID iid, void** ppv) { return AnswerOne(this, IID_IMfxDocument, iid, ppv); }

HRESULT CIMfxDocument::Load(IStream* pStream) {
  if (!pStream) return E_POINTER;
  if (!m_pSeq) return E_FAIL;
  // Stands for failure until the loader returns a result of its own.
  int nResult = SEQFILE_GENERAL_ERROR;
  {
    // The file owns the caller's reference from here on.
    COleStreamFile file(pStream);
    try {
      // No path: the loader looks beside no file for a stream's song.
      nResult = m_pSeq->Load(file, nullptr);
    } catch (const CFileException&) {
      // File and memory exceptions are turned into result codes here, so that they do not leave
      // through the COM call. Both end as STG_E_READFAULT below, like every other result but
      // success.
      nResult = SEQFILE_READ_ERROR;
    } catch (const std::bad_alloc&) {
      nResult = SEQFILE_OUT_OF_MEMORY;
    }
  }
  return nResult == SEQFILE_SUCCESS ? S_OK : STG_E_READFAULT;
}

HRESULT CIMfxDocument::GetTrackEvents(int nTrack, IMfxEventQueue** ppQueue) {
  if (!ppQueue) return E_POINTER;
  if (!m_pSeq) return E_FAIL;
  CTrack* pTrack = m_pSeq->GetTrack(nTrack);
  if (!pTrack) return E_INVALIDARG;
  CMidiEventQueue* q = new (std::nothrow) CMidiEventQueue();
  if (!q) return E_OUTOFMEMORY;
  // Held over the whole walk, since the loops use references to events inside the clips.
  CStream::ReadGuard guard;
  // Events go in clip by clip, in each clip's own order; nothing here merges clips by time.
  for (int c = 0; c < pTrack->GetClipCount(); c++) {
    CStream* pClip = pTrack->GetClip(c);
    for (int i = 0; i < pClip->GetEventCount(); i++) {
      LONG t = 0;
      const CEvent* ev = pClip->GetEventRef(i, &t);
      // The time and channel are changed on a copy, so the document's song keeps its events and a
      // second call gives the same answer.
      CEvent copy(*ev);
      // The time reported through t replaces the event's own. It is clamped first, because a
      // negative value cast to DWORD would become a huge time: -10 becomes 0.
      copy.SetTime((DWORD)std::clamp<LONG>(t, 0, CEvent::MaxTime));
      // A track channel of 0 or more overrides the events' own; a negative one leaves them as
      // stored. On a track set to channel 3, a note stored on channel 0 goes out on 3.
      if (pTrack->m_nChannel >= 0 && copy.IsChannelEvent()) {
        // Effect sends of an audio track keep their own channel.
        BOOL keep = pTrack->IsAudioTrack() && copy.GetType() == CEvent::Control &&
                    (copy.GetCtrlNum() == 91 || copy.GetCtrlNum() == 94);
        // Controllers 91 and 94 are spared on audio tracks only; on a MIDI track they take the
        // track's channel like the rest.
        if (!keep) copy.SetChannel(pTrack->m_nChannel);
      }
      SeqEventsToMfxQueue(q, copy, pTrack->m_nPort);
    }
  }
  *ppQueue = q;
  // The queue's first reference passes to the caller.
  return S_OK;
}

HRESULT CIMfxDocument::GetTempoMap(IMfxTempoMap** ppMap) { return NewMap<CIMfxDocTempoMap>(m_pSeq, ppMap); }
HRESULT CIMfxDocument::GetMeterMap(IMfxMeterMap** ppMap) { return NewMap<CIMfxDocMeterMap>(m_pSeq, ppMap); }
HRESULT CIMfxDocument::GetMarkerMap(IMfxMarkerMap** ppMap) { return NewMap<CIMfxDocMarkerMap>(m_pSeq, ppMap); }

// ---- tempo ----

HRESULT CIMfxDocTempoMap::QueryInterface(REFIID iid, void** ppv) { return AnswerOne(this, IID_IMfxTempoMap, iid, ppv); }
LONG CIMfxDocTempoMap::TicksToMilliseconds(LONG lTicks) { return CMidiFxContext::TicksToMsecsOf(m_pSeq, lTicks); }
LONG CIMfxDocTempoMap::MillisecondsToTicks(LONG lMsecs) { return CMidiFxContext::MsecsToTicksOf(m_pSeq, lMsecs); }
int CIMfxDocTempoMap::GetTimebase() { return m_pSeq->m_nTimebase; }
int CIMfxDocTempoMap::FindTempoIndex(LONG lTicks) { return m_pSeq->GetTempoMap()->FindIndex(lTicks); }
int CIMfxDocTempoMap::GetTempoCount() { return m_pSeq->GetTempoMap()->GetCount(); }
HRESULT CIMfxDocTempoMap::GetTempo(int nIndex, LONG* plTicks, int* pnTempo) {
  return CMidiFxContext::TempoOf(m_pSeq, nIndex, plTicks, pnTempo);
}

// ---- meter ----

HRESULT CIMfxDocMeterMap::QueryInterface(REFIID iid, void** ppv) { return AnswerOne(this, IID_IMfxMeterMap, iid, ppv); }
HRESULT CIMfxDocMeterMap::TicksToMeasureBeatTick(LONG lTicks, int* pnMeasure, int* pnBeat, int* pnTick) {
  return CMidiFxContext::MbtOf(m_pSeq, lTicks, pnMeasure, pnBeat, pnTick);
}
LONG CIMfxDocMeterMap::MeasureBeatTickToTicks(int nMeasure, int nBeat, int nTick) {
  return m_pSeq->GetMeterKeyMap()->MbtToTicks(nMeasure, nBeat, nTick);
}
int CIMfxDocMeterMap::FindMeterIndex(LONG lTicks) { return m_pSeq->GetMeterKeyMap()->FindIndex(lTicks); }
int CIMfxDocMeterMap::GetMeterCount() { return m_pSeq->GetMeterKeyMap()->GetCount(); }
HRESULT CIMfxDocMeterMap::GetMeter(int nIndex, LONG* plTicks, int* pnBeats, int* pnBeatUnit) {
  HRESULT hr = CMidiFxContext::MeterOf(m_pSeq, nIndex, plTicks, pnBeats, pnBeatUnit);
  // pnBeatUnit is read only after the reader has succeeded. When the unit is refused, the outputs
  // may already hold values, so a caller must go by the result alone.
  if (SUCCEEDED(hr) && (*pnBeatUnit < 0 || *pnBeatUnit > 5)) return E_FAIL;
  return hr;
}

// ---- markers ----

HRESULT CIMfxDocMarkerMap::QueryInterface(REFIID iid, void** ppv) {
  return AnswerOne(this, IID_IMfxMarkerMap, iid, ppv);
}
int CIMfxDocMarkerMap::FindMarkerIndex(LONG lTicks) { return m_pSeq->GetMarkers()->FindAtOrBefore(lTicks); }
int CIMfxDocMarkerMap::GetMarkerCount() { return m_pSeq->GetMarkers()->GetCount(); }

HRESULT CIMfxDocMarkerMap::GetMarker(int nIndex, LONG* plTime, int* pnTimeBase, LPOLESTR* ppszName) {
  CMarkerList* m = m_pSeq->GetMarkers();
  // The index is tested before the pointers, so a bad index answers E_INVALIDARG even when a
  // pointer is null.
  if (nIndex < 0 || nIndex >= m->GetCount()) return E_INVALIDARG;
  if (!plTime || !pnTimeBase || !ppszName) return E_POINTER;
  const CMarkerEntry* e = m->GetAt(nIndex);
  // Refuses a stored time base outside the enumeration's range before any output is written.
  if (e->nTimeBase < CMarkerEntry::Ticks || e->nTimeBase > CMarkerEntry::Samples) return E_FAIL;
  *plTime = e->nTime;
  *pnTimeBase = (int)e->nTimeBase;
  // The length of -1 makes the count include the terminating null: "Verse" gives 6 in a
  // single-byte code page. 0 means that the conversion failed.
  int n = MultiByteToWideChar(CP_ACP, 0, e->strName.c_str(), -1, nullptr, 0);
  // Allocated with CoTaskMemAlloc because the caller frees the name with CoTaskMemFree. There is
  // room for at least one character even when n is 0, and that case is then turned away below.
  auto* w = static_cast<LPOLESTR>(CoTaskMemAlloc((size_t)(n > 0 ? n : 1) * sizeof(OLECHAR) + 2));
  if (!w) {
    *ppszName = nullptr;
    return E_OUTOFMEMORY;
  }
  // The second pass must write exactly the counted length; anything else frees the buffer and
  // nulls the name. The time and time base have been written by then, so they mean nothing on
  // failure.
  if (n <= 0 || MultiByteToWideChar(CP_ACP, 0, e->strName.c_str(), -1, w, n) != n) {
    CoTaskMemFree(w);
    *ppszName = nullptr;
    return E_FAIL;
  }
  *ppszName = w;
  return S_OK;
}
